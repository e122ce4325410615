#include "platform/elevation.h"

#include "platform/process.h"

#include <unistd.h>

namespace platform {

namespace {
// pkexec's own verdicts: 126 when the user dismissed the prompt, 127 when
// authorisation failed or no agent could ask. A program that ends with these
// codes itself is indistinguishable, which callers accept.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;
} // namespace

int runElevatedAndWait(const QString &program, const QStringList &arguments) {
    if (program.isEmpty())
        return -1;
    if (::geteuid() == 0)
        return spawnAndWait(QStringList{program} + arguments);
    const int result = spawnAndWait(QStringList{QStringLiteral("pkexec"), program} + arguments);
    if (result == kPkexecDismissed || result == kPkexecNotAuthorized)
        return -1;
    return result;
}

} // namespace platform
