#include "app/resolvers.h"

#include "app/process_utils.h"
#include "base/command_line.h"
#include "base/uninstall_entry.h"
#include "platform/executable.h"
#include "platform/process.h"

namespace {

int handedOver(const char16_t *) {
    return 0;
}

} // namespace

RunFunction resolveRegisteredCopy(const QStringList &) {
    if (embeddedPackageIsNewer())
        return nullptr;
    const QString registered = registeredToolPath();
    if (registered.isEmpty())
        return nullptr;
    if (platform::fileIdentity(registered) == platform::fileIdentity(platform::executablePath()))
        return nullptr;
    // Quoted when it holds blanks: the command line is split before the start,
    // so an unquoted path with a blank would name another file.
    startProcess(joinCommandLine(registered, {}));
    return handedOver;
}
