#include "app/resolvers.h"

#include "app/process_utils.h"
#include "platform/executable.h"

#include <QFileInfo>

namespace {

// Set for the processes that finishPendingUpdate starts. The tool that the swap
// starts again sees it and leaves a pending file that is still there alone: the
// swap has just failed, and trying again at once would restart the tool for
// ever. The next start by the user tries again.
constexpr char kSwapTriedVariable[] = "WRENKIT_PENDING_SWAP_TRIED";

QString pendingPath(const QString &self) {
    return self + platform::pendingFileSuffix();
}

} // namespace

RunFunction resolvePendingUpdate(const QStringList &) {
    const bool swapJustTried = qEnvironmentVariableIsSet(kSwapTriedVariable);
    if (swapJustTried)
        qunsetenv(kSwapTriedVariable); // what this run starts must not inherit it
    const QString self = platform::executablePath();
    if (self.isEmpty() || !QFileInfo::exists(pendingPath(self)) || swapJustTried)
        return nullptr;
    // Another process running from this file would keep the swap from
    // working; the pending file waits for a start that is alone.
    if (countSelfInstances() != 1)
        return nullptr;
    return finishPendingUpdate;
}

int finishPendingUpdate(const char16_t *) {
    const QString self = platform::executablePath();
    QStringList arguments{
        QStringLiteral("replace"), self, pendingPath(self), QStringLiteral("5"), QStringLiteral("1"),
        QStringLiteral("--"),      self};
    arguments += platform::processArguments().mid(1);
    qputenv(kSwapTriedVariable, "1");
    startFromTempCopy(arguments);
    return 0;
}
