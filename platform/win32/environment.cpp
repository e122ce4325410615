#include "platform/environment.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <stdlib.h>

#include <string>

namespace platform {

const char *librarySearchVariable() {
    return "PATH";
}

bool prependToListVariable(const char *name, const QString &directory) {
    // Wide text throughout: qgetenv and qputenv pass through the local 8-bit
    // code page here and would lose every character outside it.
    const std::wstring wideName = QString::fromLatin1(name).toStdWString();
    std::wstring value = win32::nativePath(directory);
    // The process's own block is what the loader and started programs read.
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size > 1) {
        std::wstring previous(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), previous.data(), size);
        if (length > 0 && length < size) {
            previous.resize(length);
            value += L';';
            value += previous;
        }
    }
    if (!SetEnvironmentVariableW(wideName.c_str(), value.c_str()))
        return false;
    // The C runtime reads a copy of its own (getenv, _wgetenv, qgetenv), made
    // at start-up; _wputenv brings it up to date as well.
    const std::wstring assignment = wideName + L'=' + value;
    return _wputenv(assignment.c_str()) == 0;
}

} // namespace platform
