// runElevated through the instance probe: directly as root, and as an ordinary
// user through the authorisation helper, which cannot grant anything here.
#include "tests/app/app_fixtures.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

// The probe fixture's "elevate" verb prints what runElevated returned on standard output, so the
// test reads the result from out, trimmed of the line end, rather than from the probe's own exit
// code.
TEST(RunElevated, AsRootRunsTheProgramAndReturnsItsExitCode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root; as a user the authorisation prompt would appear";
    const ChildResult result = runChild(apptest::probeFixturePath(), {"elevate", "/bin/sh", "-c", "exit 5"});
    EXPECT_EQ(result.out.trimmed(), "5");
    // A program that cannot be started yields -1 instead of an exit code.
    EXPECT_EQ(runChild(apptest::probeFixturePath(), {"elevate", "/no/such/program"}).out.trimmed(), "-1");
}

TEST(RunElevated, WithoutAuthorisationReturnsMinusOne) {
    // The test has to start as root, because setpriv can change the real and effective ids only
    // with that power.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to act as an ordinary user";
    if (QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")))
        GTEST_SKIP() << "a system bus is running: an authorisation agent might prompt someone";
    QTemporaryDir open(QStringLiteral("/tmp/wrenkit-user-test-XXXXXX"));
    ASSERT_TRUE(open.isValid());
    // Others get read and execute rights on the folder and on the probe copy, so the dropped user
    // can reach and start the probe; a failed start would not show the authorisation path at all.
    QFile::setPermissions(open.path(),
                          QFile::permissions(open.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString probe = apptest::copyExecutable(apptest::probeFixturePath(), open.path(), "probe");
    QFile::setPermissions(probe, QFile::permissions(probe) | QFileDevice::ReadOther | QFileDevice::ExeOther);

    // /bin/true would exit 0 if it ran, so -1 here can only mean the helper granted nothing.
    const ChildResult result =
        runChild(QStringLiteral("setpriv"),
                 {"--reuid=65534", "--regid=65534", "--clear-groups", probe, "elevate", "/bin/true"});

    EXPECT_EQ(result.out.trimmed(), "-1") << result.err.toStdString();
}

} // namespace
