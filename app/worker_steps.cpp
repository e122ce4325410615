/*
 * Provides two steps that the mode workers share: a network probe whose result reaches only the
 * listener, and a developer hook that reveals the process id when config.ini asks for it. Neither
 * step stops the run.
 */
#include "app/worker_steps.h"

#include "base/user_data.h"
#include "i18n/string_table.h"
#include "log/log.h"
#include "net/connectivity_check.h"
#include "platform/process.h"

#include <QDir>
#include <QSettings>

#include <cstdio>

void connectivityStep(ProgressListener &listener) {
    listener.onProgress(StageConnectivity, CodeProgress,
                        StringTable::text(QStringLiteral("rc_str_checkConnective")), 0.01f);
    // A failure is reported with the same fraction as the probe line. The worker still goes on to
    // its next step.
    if (checkConnectivity(connectivityTestUrl(), connectivityTestDigest()) == -1)
        listener.onProgress(StageConnectivity, CodeConnectivityFailed,
                            StringTable::text(QStringLiteral("rc_str_checkConnectiveFailed")), 0.01f);
}

void debugHook() {
    // When userDataDirectory() is empty, QDir uses the working directory, so config.ini is looked
    // up there.
    const QSettings config(QDir(userDataDirectory()).filePath(QStringLiteral("config.ini")),
                           QSettings::IniFormat);
    // Only the key's presence counts: debugUpdate=0 triggers the hook too.
    if (!config.contains(QStringLiteral("debugUpdate")))
        return;
    const qint64 pid = platform::currentProcessId();
    LogEntry("debugHook", __LINE__)
        << QStringLiteral("debugUpdate is set: attach a debugger to process %1").arg(pid);
    std::fprintf(stderr, "debugUpdate is set: attach a debugger to process %lld\n",
                 static_cast<long long>(pid));
}
