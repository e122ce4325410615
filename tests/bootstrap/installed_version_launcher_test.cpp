// The tool started from an install root launches the installed product.
#include "base/command_line.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/mode_locks.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using producttest::installVersion;
using producttest::installVersionAt;
using producttest::manifestXml;
using producttest::writeVersionsIni;

/// One launch of the tool copied into an install root.
struct Launch {
    testsupport::ChildResult child;
    QByteArray record; // what the product's entry function wrote; empty when it never ran

    // Returns the text after the first "key=" line of the record; a missing key and an empty value
    // both give an empty string.
    QString line(const QString &key) const {
        for (const QString &entry : QString::fromUtf8(record).split(QLatin1Char('\n'))) {
            if (entry.startsWith(key + QLatin1Char('=')))
                return entry.mid(key.size() + 1);
        }
        return QString();
    }
};

class Launcher : public testing::Test {
  protected:
    void SetUp() override {
        root_ = QDir(sandbox_.root()).filePath(QStringLiteral("Quorvia"));
        // copyTool returns an empty string when the copy failed, and the fatal assertion then
        // keeps the test body from running.
        ASSERT_FALSE(testsupport::copyTool(root_).isEmpty());
    }

    QString root() const { return root_; }
    QString in(const QString &relative) const { return QDir(root_).filePath(relative); }

    /// Runs the tool in the root with `arguments`, from another working
    /// directory, with the product told to return `result`.
    Launch run(const QStringList &arguments, int result) {
        const QString record = QDir(sandbox_.root()).filePath(QStringLiteral("record.txt"));
        // Removing the record first keeps a file from an earlier run in the same test from passing
        // for this one.
        QFile::remove(record);
        QProcessEnvironment env;
        env.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RECORD"), record);
        env.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RESULT"), QString::number(result));
        Launch launch;
        launch.child =
            testsupport::runChild(in(QStringLiteral("wrenkit")), arguments, env, 120000, sandbox_.home());
        launch.record = testsupport::readFile(record);
        return launch;
    }

  private:
    testsupport::SandboxHome sandbox_;
    QString root_;
};

TEST_F(Launcher, EntryFunctionGetsTheTailInItsOwnDirectoryAndGivesTheExitCode) {
    // The entry library sits in a lib subfolder, which the search path check below expects right
    // after the version folder.
    ASSERT_TRUE(
        installVersionAt(in(QStringLiteral("1.0.1")),
                         manifestXml(QStringLiteral("lib/libquorvia.so"), QStringLiteral("quorviaMain")),
                         QStringLiteral("lib/libquorvia.so")));
    ASSERT_TRUE(writeVersionsIni(root(), QStringLiteral("1.0.1")));

    // A URL-like word, a space, quotes and a non-ASCII letter, so the tail must survive quoting;
    // with no program name joinCommandLine starts it with a space, as " b" below shows.
    const QStringList arguments = {QStringLiteral("wrenkit:open?id=7"), QStringLiteral("two words"),
                                   QStringLiteral("say \"hi\""), QStringLiteral("caf\u00e9")};
    const Launch launch = run(arguments, 42);
    ASSERT_TRUE(launch.child.started);
    ASSERT_FALSE(launch.child.timedOut);
    // The entry function's return value becomes the exit status; the run with -3 below yields 253,
    // that is 256 minus 3.
    EXPECT_EQ(launch.child.exitCode, 42) << launch.child.err.toStdString();

    const QString directory = QFileInfo(in(QStringLiteral("1.0.1"))).canonicalFilePath();
    EXPECT_EQ(launch.line(QStringLiteral("cwd")), directory);
    EXPECT_EQ(launch.line(QStringLiteral("tail")), joinCommandLine(QString(), arguments));
    // The child inherits this test's PATH, with the version folder put in front.
    EXPECT_EQ(launch.line(QStringLiteral("PATH")),
              directory + QLatin1Char(':') + QString::fromLocal8Bit(qgetenv("PATH")));
    // Only the start is fixed: the version folder, then its lib subfolder.
    EXPECT_TRUE(launch.line(QStringLiteral("LD_LIBRARY_PATH"))
                    .startsWith(directory + QLatin1Char(':') + directory + QStringLiteral("/lib")))
        << launch.line(QStringLiteral("LD_LIBRARY_PATH")).toStdString();

    // Signed results keep their low eight bits as the exit status.
    EXPECT_EQ(run({}, -3).child.exitCode, 253);
}

TEST_F(Launcher, DamagedNewestVersionFallsBackToTheNextListed) {
    ASSERT_TRUE(installVersion(root(), QStringLiteral("1.0.1")));
    ASSERT_TRUE(installVersion(root(), QStringLiteral("1.0.2")));
    // Without its manifest, 1.0.2 is passed over and the listed 1.0.1 starts, in its own folder.
    ASSERT_TRUE(QFile::remove(in(QStringLiteral("1.0.2/manifest.xml"))));
    ASSERT_TRUE(writeVersionsIni(root(), QStringLiteral("1.0.2, 1.0.1")));

    const Launch launch = run({QStringLiteral("x")}, 7);
    EXPECT_EQ(launch.child.exitCode, 7) << launch.child.err.toStdString();
    EXPECT_EQ(launch.line(QStringLiteral("cwd")), QFileInfo(in(QStringLiteral("1.0.1"))).canonicalFilePath());
}

TEST_F(Launcher, VersionWithoutItsFunctionEndsTheSearchAndTheInstallModeRuns) {
    ASSERT_TRUE(installVersion(root(), QStringLiteral("1.0.1")));
    // Here 1.0.2 has a manifest whose function cannot be found; unlike a missing manifest this
    // ends the search, so 1.0.1 is never tried.
    ASSERT_TRUE(installVersion(root(), QStringLiteral("1.0.2"), QString(), QStringLiteral("noSuchFunction")));
    ASSERT_TRUE(writeVersionsIni(root(), QStringLiteral("1.0.2, 1.0.1")));
    // With the mode mutexes held here, reaching the install mode ends the run at once.
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());

    const Launch launch = run({}, 7);
    EXPECT_TRUE(launch.record.isEmpty()) << "the intact older version must not be started";
    // An empty record and a different exit code show no product ran; the held mutex then shows the
    // run reached the install mode.
    EXPECT_NE(launch.child.exitCode, 7);
    EXPECT_TRUE(testsupport::endedAtHeldMode(launch.child, "install"))
        << launch.child.exitCode << " " << launch.child.err.toStdString();
}

TEST_F(Launcher, RootItselfIsTriedAsAVersionDirectory) {
    // The root gets a manifest and library of its own, with no version folder.
    ASSERT_TRUE(installVersionAt(
        root(), manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"))));

    // Without versions.ini, and again when the listed version cannot start.
    Launch launch = run({QStringLiteral("a")}, 5);
    EXPECT_EQ(launch.child.exitCode, 5) << launch.child.err.toStdString();
    EXPECT_EQ(launch.line(QStringLiteral("cwd")), QFileInfo(root()).canonicalFilePath());

    // The listed 1.0.2 cannot start, yet the run lands in the root rather than in the install
    // mode, so the root is still tried after the listed search ends.
    ASSERT_TRUE(installVersion(root(), QStringLiteral("1.0.2"), QString(), QStringLiteral("noSuchFunction")));
    ASSERT_TRUE(writeVersionsIni(root(), QStringLiteral("1.0.2")));
    launch = run({QStringLiteral("b")}, 6);
    EXPECT_EQ(launch.child.exitCode, 6) << launch.child.err.toStdString();
    EXPECT_EQ(launch.line(QStringLiteral("cwd")), QFileInfo(root()).canonicalFilePath());
    EXPECT_EQ(launch.line(QStringLiteral("tail")), QStringLiteral(" b"));
}

TEST_F(Launcher, NothingInstalledLeavesTheRunToTheInstallMode) {
    // 1.0.0 is not installed and "bad" is no version, so nothing listed can start.
    ASSERT_TRUE(writeVersionsIni(root(), QStringLiteral("1.0.0, bad")));
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());
    const Launch launch = run({}, 7);
    EXPECT_TRUE(launch.record.isEmpty());
    EXPECT_TRUE(testsupport::endedAtHeldMode(launch.child, "install"))
        << launch.child.exitCode << " " << launch.child.err.toStdString();
}

} // namespace
