#include "stat/internet_cafe.h"

#include <QStringList>

#include <mutex>

bool snapshotHasCafeProcess(const platform::ProcessNameSnapshot &snapshot) {
    const QStringList names = QString::fromLatin1(cafeProcessNames).split(QLatin1Char(':'));
    for (const platform::ProcessNameEntry &process : snapshot.entries) {
        // The tool itself may carry any name, a listed one included; only other
        // programs say something about the machine.
        if (process.pid == snapshot.ownPid)
            continue;
        if (names.contains(process.executableName, Qt::CaseSensitive) ||
            names.contains(process.commandName, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool isInternetCafe() {
    static std::once_flag once;
    static bool answer = false;
    std::call_once(once, [] { answer = snapshotHasCafeProcess(platform::takeProcessNameSnapshot()); });
    return answer;
}
