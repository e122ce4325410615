#include "platform/desktop_integration.h"

#include "platform/win32/com.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace platform {

QString shortcutFileSuffix() {
    return QStringLiteral(".lnk");
}

bool writeShortcut(const QString &path, const ShortcutDescription &shortcut) {
    // Any thread may ask, also one that never set up COM for itself.
    const win32::ComApartment com;
    if (!com.isReady())
        return false;
    win32::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put())))
        return false;
    const std::wstring program = win32::nativePath(shortcut.program);
    // Without an icon file of its own the shortcut shows the program's first icon.
    const std::wstring icon = shortcut.iconPath.isEmpty() ? program : win32::nativePath(shortcut.iconPath);
    if (FAILED(link->SetPath(program.c_str())) || FAILED(link->SetIconLocation(icon.c_str(), 0)))
        return false;
    if (!shortcut.comment.isEmpty() && FAILED(link->SetDescription(shortcut.comment.toStdWString().c_str())))
        return false;
    win32::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put())))
        return false;
    return SUCCEEDED(file->Save(win32::nativePath(path).c_str(), TRUE));
}

// The program file carries the application icon as its first icon resource,
// and shortcuts and the uninstall entry point at the program itself: there is
// no image file to keep beside it.
QString installUserIcon(const QString &, const QByteArray &) {
    return QString();
}

void removeUserIcon(const QString &) {}

void announceShortcutsChanged(const QString &) {
    // Explorer rereads its icon and association caches, so new shortcuts and
    // link handlers show up without a new logon.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace platform
