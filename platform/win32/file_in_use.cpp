#include "platform/file_in_use.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

bool isFileMappedByAnyProcess(const QString &path) {
    if (path.isEmpty())
        return false;
    const std::wstring native = platform::win32::nativePath(path);
    // A library some process has loaded cannot be opened for writing without
    // sharing: the exclusive open is the system's own answer, for every process
    // of every user at once.
    platform::win32::UniqueHandle file(CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.isValid())
        return false;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
