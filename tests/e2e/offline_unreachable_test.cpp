// The offline installer on a machine without any network: every address the
// tool may use points at a closed loopback port, and where the system allows it
// the runs get a network namespace of their own whose only interface is down.
// The install and the product's start must not need a server.
#include "tests/e2e/e2e_support.h"

#include "base/uninstall_entry.h"
#include "base/user_data.h"
#include "tests/support/posix/http_server.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace e2etest;
using testsupport::ChildResult;

#ifdef WRENKIT_OFFLINE_PATH

/// Whether this process may give a child an empty network namespace.
bool canIsolateNetwork() {
    const ChildResult probe =
        testsupport::runChild(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")});
    return probe.started && !probe.timedOut && probe.exitCode == 0;
}

/// Runs `program` with `arguments`, without network when the system allows it.
ChildResult runOffline(bool isolated, const QString &program, const QStringList &arguments,
                       const QString &dir) {
    if (!isolated)
        return testsupport::runChild(program, arguments, headless(), kRunMs, dir);
    return testsupport::runChild(QStringLiteral("unshare"),
                                 QStringList{QStringLiteral("-n"), program} + arguments, headless(), kRunMs,
                                 dir);
}

TEST(OfflineInstaller, InstallsAndRunsTheProductWithTheNetworkUnreachable) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir temp;
    const QString root = temp.filePath(QStringLiteral("Quorvia"));
    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(testsupport::closedLoopbackPort());
    const QByteArray ini = "[General]\ndownloadPath=" + closed + "\ncheckUrl=" + closed +
                           "/update\nstatUrl=" + closed + "/stat/c.gif\ntestUrl=" + closed + "/pc/test.gif\n";
    const QString installer =
        placeTool(QStringLiteral(WRENKIT_OFFLINE_PATH), root, ini, QStringLiteral("wrenkit-offline"));
    ASSERT_FALSE(installer.isEmpty());
    const bool isolated = canIsolateNetwork();
    if (!isolated)
        std::fprintf(stderr, "note: no network namespace available; only the addresses are unreachable\n");

    const ChildResult install = runOffline(
        isolated, installer,
        {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")}, root);
    ASSERT_FALSE(install.timedOut);
    ASSERT_EQ(install.exitCode, 0) << describe(install);

    // The carried version as published, in the root the installer ran from.
    EXPECT_EQ(testsupport::readTree(QDir(root).filePath(QStringLiteral("1.1.4"))),
              installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.1.4")), kDemoServerDir,
                            QStringLiteral("1.1.4")));
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.4"));
    for (const QString &package : {QStringLiteral("core"), QStringLiteral("assets")}) {
        EXPECT_EQ(
            testsupport::readFile(userDataDirectory() + QStringLiteral("/packages/%1/1.1.4.7z").arg(package)),
            testsupport::readFile(
                QDir(kDemoServerDir).filePath(QStringLiteral("pc/wrenkit/%1/%1_1.1.4.7z").arg(package))))
            << "the package cache holds the carried " << package.toStdString() << " package";
    }
    // The plain tool from the core package, not the installer, is the launcher
    // and the registered uninstaller.
    const QString tool = QDir(root).filePath(QStringLiteral("wrenkit"));
    EXPECT_EQ(testsupport::readFile(tool), testsupport::readFile(testsupport::toolPath()));
    EXPECT_EQ(registeredToolPath(), tool);
    EXPECT_EQ(registeredDisplayVersion(), QStringLiteral("1.1.4"));

    const ChildResult run = runOffline(isolated, tool, {QStringLiteral("offline")}, root);
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(run.out.startsWith("Quorvia 1.1.4\nCommand line: ")) << describe(run);
    EXPECT_TRUE(run.out.endsWith("offline\n")) << describe(run);
}

#else

TEST(OfflineInstaller, NotBuilt) {
    GTEST_SKIP() << "the offline installer variant is not part of this build";
}

#endif

} // namespace
