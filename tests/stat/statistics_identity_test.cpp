/*
 * Tests the version, distribution channel and machine UUID that the statistics identity reports.
 * The probe runs with the "identity" command in a sandboxed home three times: with nothing stored,
 * after an uninstall entry is written to an INI-format settings file in the sandbox, and after
 * that entry is blanked. The runs check the fallback values and that the UUID stays the same.
 */
#include "stat/statistics_identity.h"

#include "tests/stat/stat_probe.h"
#include "tests/support/sandbox.h"

#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The uninstall entry as the per-user settings store it on this system.
void writeUninstallEntry(const testsupport::SandboxHome &home, const QString &version,
                         const QString &channel) {
    // QSettings writes its values to the file when entry goes out of scope, so they are on disk
    // before the next probe run reads them.
    QSettings entry(home.configHome() + QStringLiteral("/Microsoft/Windows.conf"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("CurrentVersion/Uninstall/wrenkit"));
    entry.setValue(QStringLiteral("DisplayVersion"), version);
    entry.setValue(QStringLiteral("Distributor"), channel);
}

testsupport::ChildResult identity(const QString &probe) {
    return testsupport::runChild(probe, {QStringLiteral("identity")});
}

TEST(StatisticsIdentity, DefaultsAndStoredValuesAcrossRuns) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_FALSE(probe.isEmpty());

    const testsupport::ChildResult first = identity(probe);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // With no entry stored, the version and channel fall back to "1.1.4" and "web".
    EXPECT_EQ(statprobe::outputValue(first.out, QStringLiteral("ver")), QStringLiteral("1.1.4"));
    EXPECT_EQ(statprobe::outputValue(first.out, QStringLiteral("distributor")), QStringLiteral("web"));
    const QString uuid = statprobe::outputValue(first.out, QStringLiteral("uuid"));
    // The UUID is lower-case hex in braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$"))
                    .match(uuid)
                    .hasMatch())
        << uuid.toStdString();

    writeUninstallEntry(home, QStringLiteral("2.0.1"), QStringLiteral("store"));
    const testsupport::ChildResult second = identity(probe);
    EXPECT_EQ(statprobe::outputValue(second.out, QStringLiteral("ver")), QStringLiteral("2.0.1"));
    EXPECT_EQ(statprobe::outputValue(second.out, QStringLiteral("distributor")), QStringLiteral("store"));
    // The UUID created by the first run is read back, not made again.
    EXPECT_EQ(statprobe::outputValue(second.out, QStringLiteral("uuid")), uuid);

    // Empty values count as absent.
    writeUninstallEntry(home, QString(), QString());
    // The group still exists, but both values are now empty strings.
    const testsupport::ChildResult third = identity(probe);
    EXPECT_EQ(statprobe::outputValue(third.out, QStringLiteral("ver")), QStringLiteral("1.1.4"));
    EXPECT_EQ(statprobe::outputValue(third.out, QStringLiteral("distributor")), QStringLiteral("web"));
}

} // namespace
