// The guard that lets a build carrying a newer package install over an older
// installation instead of handing the run to what is installed. Run in the
// probe, which loads the package manifest as a resource file first.
#include "base/command_line.h"
#include "tests/app/app_fixtures.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::runChild;

QByteArray probe(const QString &mode, bool withPackage) {
    QStringList arguments{mode};
    if (withPackage)
        arguments << apptest::embeddedPackageResource();
    const testsupport::ChildResult result = runChild(apptest::probeFixturePath(), arguments);
    return result.exitCode == 0 ? result.out.trimmed() : QByteArray("failed");
}

TEST(EmbeddedPackageIsNewer, ComparesBuiltInVersionWithInstalledOne) {
    struct Case {
        std::optional<QString> displayVersion;
        const char *newer;
    };
    const Case cases[] = {
        {std::nullopt, "1"},     {QString(""), "1"},       {QString("1.1.3"), "1"}, {QString("0.9.12"), "1"},
        {QString("1.1.4"), "0"}, {QString("1.1.10"), "0"}, {QString("2.0.0"), "0"},
    };
    for (const Case &c : cases) {
        testsupport::SandboxHome home;
        if (c.displayVersion)
            apptest::writeUninstallValue(QStringLiteral("DisplayVersion"), *c.displayVersion);
        const QString label = c.displayVersion.value_or(QStringLiteral("<absent>"));
        EXPECT_EQ(probe("guard", true), c.newer) << label.toStdString();
        // Without the package there is nothing newer to install.
        EXPECT_EQ(probe("guard", false), "0") << label.toStdString();
    }
}

TEST(EmbeddedPackageIsNewer, RegisteredCopyStandsAsideForANewerPackage) {
    testsupport::ScopedTempDir dir;
    const QString registered = apptest::copyExecutable(apptest::echoFixturePath(), dir.filePath("installed"),
                                                       QStringLiteral("wrenkit"));
    const QString record = dir.filePath("record.txt");
    qputenv("ECHO_ARGV_FILE", QFile::encodeName(record));
    apptest::writeUninstallValue(QStringLiteral("UninstallString"),
                                 joinCommandLine(registered, {"uninstall"}));
    apptest::writeUninstallValue(QStringLiteral("DisplayVersion"), QStringLiteral("1.1.3"));

    EXPECT_EQ(probe("resolve4", true), "0");
    // Without the package the installed copy takes the run.
    EXPECT_EQ(probe("resolve4", false), "1");

    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 30000));
    QThread::msleep(500); // a start by the first probe would have landed by now too
    EXPECT_EQ(apptest::echoRecords(record), QList<QStringList>{{registered}});
}

} // namespace
