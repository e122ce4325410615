// The install root after the tool is killed (SIGKILL, through the crash points
// of test builds) at each stage of an online install and of an update, and after
// the run that follows: the install converges, versions.ini parses, only intact
// versions are listed, the version installed before still launches, and no
// ".partial" or temporary file outlives the next successful run.
#include "tests/e2e/e2e_support.h"

#include "base/user_data.h"
#include "bootstrap/product.h"
#include "bootstrap/version.h"
#include "bootstrap/versions_file.h"
#include "tests/support/posix/served_tree.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

using namespace e2etest;
using testsupport::ChildResult;

/// The stages a pipeline run passes, in order: a package fully fetched but not
/// yet renamed from ".partial"; a file half unpacked; every package unpacked
/// but manifest.xml not yet written; versions.ini about to be rewritten.
const char *const kPipelineStages[] = {"download", "unpack", "manifest", "versions"};

class CrashConsistency : public ::testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
#ifndef WRENKIT_TEST_HOOKS
        GTEST_SKIP() << "built without WRENKIT_TEST_HOOKS: the tool has no crash points";
#endif
        ASSERT_TRUE(testsupport::makeTree(serverDir(), testsupport::readTree(kDemoServerDir)));
        server_ = std::make_unique<testsupport::ServedTree>(serverDir());
        ASSERT_TRUE(server_->running()) << server_->errorString().toStdString();
        ASSERT_FALSE(placeTool(testsupport::toolPath(), root(), server_->debugIni()).isEmpty());
    }

    QString serverDir() const {
        return temp_.filePath(QStringLiteral("server"));
    }
    QString root() const {
        return temp_.filePath(QStringLiteral("Quorvia"));
    }
    QString rootTool() const {
        return QDir(root()).filePath(QStringLiteral("wrenkit"));
    }

    ChildResult run(const QStringList &arguments, const char *crashAt = nullptr) const {
        QProcessEnvironment environment = headless();
        if (crashAt)
            environment.insert(QStringLiteral("WRENKIT_CRASH_AT"), QLatin1String(crashAt));
        return testsupport::runChild(rootTool(), arguments, environment, kRunMs, root());
    }
    ChildResult install(const char *crashAt = nullptr) const {
        return run({QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
                   crashAt);
    }
    ChildResult update(const char *crashAt = nullptr) const {
        return run({QStringLiteral("update"), QStringLiteral("-sourceVersion"), QStringLiteral("1.1.4")},
                   crashAt);
    }
    ChildResult launch() const {
        return run({QStringLiteral("--e2e")});
    }

    void offer(const QString &version) const {
        const ChildResult result = testsupport::runChild(
            kPublishPath, {QStringLiteral("--out"), serverDir(), QStringLiteral("--offer"), version},
            QProcessEnvironment(), kRunMs);
        ASSERT_EQ(result.exitCode, 0) << describe(result);
    }

    /// The register parses, and every version it lists is complete.
    void expectOnlyIntactVersionsListed() const {
        const CProduct product(root());
        for (const QString &version : VersionsFile(root()).allEntries()) {
            CVersion listed(product.rootDirectory(), nullptr, version);
            EXPECT_TRUE(listed.load()) << version.toStdString() << " is listed but not intact";
        }
    }

    /// Files a run writes under a temporary name, anywhere the tool writes.
    QStringList leftovers() const {
        QStringList found;
        for (const QString &folder : {root(), userDataDirectory(), home_.tempDir()}) {
            QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System,
                              QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QString name = QFileInfo(walk.next()).fileName();
                if (name.endsWith(QLatin1String(".partial")) ||
                    name.startsWith(QLatin1String("versions.ini.")) ||
                    name.startsWith(QLatin1String("wrenkit-")))
                    found << walk.filePath();
            }
        }
        return found;
    }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir temp_;
    std::unique_ptr<testsupport::ServedTree> server_;
};

bool killed(const ChildResult &result) {
    return result.started && !result.timedOut && result.exitCode == -1;
}

TEST_P(CrashConsistency, AFreshInstallKilledAtTheStageConvergesOnTheNextRun) {
    const ChildResult crashed = install(GetParam());
    ASSERT_TRUE(killed(crashed)) << describe(crashed);
    ASSERT_NO_FATAL_FAILURE(expectOnlyIntactVersionsListed());
    if (std::string(GetParam()) != "versions") {
        // Killed before the version was complete: nothing vouches for it.
        CProduct product(root());
        EXPECT_FALSE(CVersion(product.rootDirectory(), nullptr, QStringLiteral("1.1.4")).load());
    }

    const ChildResult again = install();
    ASSERT_EQ(again.exitCode, 0) << describe(again);
    EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(QStringLiteral("1.1.4"))),
              installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.1.4")), serverDir(),
                            QStringLiteral("1.1.4")));
    EXPECT_EQ(versionsLine(root()), QStringLiteral("1.1.4"));
    EXPECT_EQ(leftovers(), QStringList());
    const ChildResult launched = launch();
    EXPECT_TRUE(launched.out.startsWith("Quorvia 1.1.4\n")) << describe(launched);
}

TEST_P(CrashConsistency, AnUpdateKilledAtTheStageKeepsThePreviousVersionAndConverges) {
    ASSERT_EQ(install().exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(offer(QStringLiteral("1.2.0")));

    const ChildResult crashed = update(GetParam());
    ASSERT_TRUE(killed(crashed)) << describe(crashed);
    ASSERT_NO_FATAL_FAILURE(expectOnlyIntactVersionsListed());
    const ChildResult previous = launch();
    EXPECT_TRUE(previous.out.startsWith("Quorvia 1.1.4\n")) << describe(previous);

    const ChildResult again = update();
    ASSERT_EQ(again.exitCode, 0) << describe(again);
    EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(QStringLiteral("1.2.0"))),
              installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.2.0")), serverDir(),
                            QStringLiteral("1.2.0")));
    EXPECT_EQ(versionsLine(root()), QStringLiteral("1.2.0"));
    EXPECT_EQ(leftovers(), QStringList());
    const ChildResult launched = launch();
    EXPECT_TRUE(launched.out.startsWith("Quorvia 1.2.0\n")) << describe(launched);
}

INSTANTIATE_TEST_SUITE_P(Stages, CrashConsistency, ::testing::ValuesIn(kPipelineStages),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
