#include "platform/special_folders.h"

#include "platform/win32/wide_text.h"

#include <QDir>

#include <windows.h>
#include <shlobj.h>

namespace platform {

namespace {

/// The shell folder `csidl`, created when missing if `create`; empty when the shell has none.
QString shellFolder(int csidl, bool create) {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, create ? TRUE : FALSE))
        return QString();
    return QDir::cleanPath(win32::fromNativePath(path));
}

} // namespace

QString appDataLocation() {
    // The roaming folder (AppData\Roaming). Qt's generic data location is the
    // local one on this system, which would split the cache and the log from
    // where the installed product and earlier runs keep them.
    return shellFolder(CSIDL_APPDATA, true);
}

QString desktopLocation() {
    return shellFolder(CSIDL_DESKTOPDIRECTORY, false);
}

QString applicationsLocation() {
    // Shell links of the start menu live here.
    return shellFolder(CSIDL_PROGRAMS, false);
}

QString tempLocation() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH)
        return QDir::cleanPath(QDir::tempPath());
    return QDir::cleanPath(win32::fromNativePath(path));
}

} // namespace platform
