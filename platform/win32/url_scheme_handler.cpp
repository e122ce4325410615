#include "platform/desktop_integration.h"

#include "platform/win32/unique_registry_key.h"

#include <windows.h>

#include <QDir>

#include <string>

namespace platform {

namespace {

std::wstring classKeyPath(const QString &scheme) {
    return (QStringLiteral("Software\\Classes\\") + scheme).toStdWString();
}

/// Creates (or opens) `subKey` below `parent` for writing.
win32::UniqueRegistryKey createKey(HKEY parent, const std::wstring &subKey) {
    win32::UniqueRegistryKey key;
    if (RegCreateKeyExW(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        key.reset();
    return key;
}

/// Writes a string value; an empty `name` is the key's default value.
bool setString(HKEY key, const wchar_t *name, const QString &value) {
    const std::wstring text = value.toStdWString();
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool setNumber(HKEY key, const wchar_t *name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

/// The command the shell runs for a link: the program, quoted when it holds a
/// blank, then the link as its one argument ("%1"). Laid out as the program's
/// own command lines are (a blank after the program, and one before each
/// argument), so that this and the registration the program writes through
/// its settings agree to the character.
QString openCommand(const QString &program) {
    QString quoted = program;
    const bool blank = quoted.contains(QLatin1Char(' ')) || quoted.contains(QLatin1Char('\t'));
    if (blank && !quoted.startsWith(QLatin1Char('"')) && !quoted.endsWith(QLatin1Char('"')))
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    return QDir::toNativeSeparators(quoted) + QLatin1String("  %1");
}

} // namespace

// The user's class key is both the handler and the user's default: the shell
// reads HKEY_CURRENT_USER\Software\Classes before the machine's classes.
bool registerUrlSchemeHandler(const QString &scheme, const ShortcutDescription &handler) {
    if (scheme.isEmpty() || handler.program.isEmpty())
        return false;
    const win32::UniqueRegistryKey key = createKey(HKEY_CURRENT_USER, classKeyPath(scheme));
    if (!key.isValid())
        return false;
    // "URL Protocol" marks the class as a link scheme and the command starts
    // the handler: without either, links do nothing. Edit flag 2 lets the
    // shell open such links without asking first; "open" is the verb it runs.
    if (!setString(key.get(), L"URL Protocol", QString()))
        return false;
    setNumber(key.get(), L"EditFlags", 2);
    const win32::UniqueRegistryKey shell = createKey(key.get(), L"shell");
    if (shell.isValid())
        setString(shell.get(), nullptr, QStringLiteral("open"));
    const win32::UniqueRegistryKey command = createKey(key.get(), L"shell\\open\\command");
    if (!command.isValid() || !setString(command.get(), nullptr, openCommand(handler.program)))
        return false;
    announceShortcutsChanged(QString());
    return true;
}

void unregisterUrlSchemeHandler(const QString &scheme) {
    if (scheme.isEmpty())
        return;
    win32::UniqueRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, classKeyPath(scheme).c_str(), 0, KEY_ALL_ACCESS, key.put()) !=
        ERROR_SUCCESS)
        return;
    // Every value and subkey goes; the emptied key itself stays.
    RegDeleteTreeW(key.get(), nullptr);
    announceShortcutsChanged(QString());
}

QString urlSchemeHandlerPath(const QString &) {
    return QString();
}

} // namespace platform
