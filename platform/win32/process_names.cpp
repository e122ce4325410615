#include "platform/process_names.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <tlhelp32.h>

namespace platform {

ProcessNameSnapshot takeProcessNameSnapshot() {
    ProcessNameSnapshot snapshot;
    snapshot.ownPid = static_cast<qint64>(GetCurrentProcessId());
    win32::UniqueHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes.isValid())
        return snapshot;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(processes.get(), &entry); more;
         more = Process32NextW(processes.get(), &entry)) {
        ProcessNameEntry name;
        name.pid = entry.th32ProcessID;
        // The snapshot names the executable each process was started from, for
        // every user's processes; no compatibility layer hides it here, so it is
        // also the name the program was started as.
        name.executableName = win32::fromWide(entry.szExeFile);
        name.commandName = name.executableName;
        snapshot.entries << name;
    }
    return snapshot;
}

} // namespace platform
