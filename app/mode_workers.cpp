#include "app/mode_workers.h"

#include "bootstrap/product.h"
#include "i18n/string_table.h"
#include "log/log.h"
#include "net/connectivity_check.h"
#include "net/download_bases.h"
#include "platform/executable.h"
#include "platform/process.h"

#include <QDir>
#include <QSettings>

#include <cstdio>

bool runModeWorker(const WorkerContext &context) {
    switch (context.mode) {
    case 1:
        return installWorker(context);
    case 2:
        return updateWorker(context);
    case 3:
        return uninstallWorker(context);
    case 4:
        return downloadWorker(context);
    default:
        return false;
    }
}

bool uninstallWorker(const WorkerContext &context) {
    CProduct product(QDir(platform::executableDirectory()).absolutePath(), context.listener);
    return product.uninstall();
}

void connectivityStep(ProgressListener &listener) {
    listener.onProgress(0, 0, StringTable::text(QStringLiteral("rc_str_checkConnective")), 0.01f);
    if (checkConnectivity(connectivityTestUrl(), connectivityTestDigest()) == -1)
        listener.onProgress(0, -1, StringTable::text(QStringLiteral("rc_str_checkConnectiveFailed")), 0.01f);
}

void debugHook() {
    const QSettings config(QDir(userDataDirectory()).filePath(QStringLiteral("config.ini")),
                           QSettings::IniFormat);
    if (!config.contains(QStringLiteral("debugUpdate")))
        return;
    const qint64 pid = platform::currentProcessId();
    LogEntry("debugHook", __LINE__)
        << QStringLiteral("debugUpdate is set: attach a debugger to process %1").arg(pid);
    std::fprintf(stderr, "debugUpdate is set: attach a debugger to process %lld\n",
                 static_cast<long long>(pid));
}
