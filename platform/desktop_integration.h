#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// What a shortcut shows and what it starts.
struct ShortcutDescription {
    /// Absolute path of the program the shortcut starts, without arguments.
    QString program;
    /// The name the desktop shows.
    QString name;
    /// A longer description (tooltip).
    QString comment;
    /// Absolute path of the icon image; empty for none (Windows: the program's
    /// own icon).
    QString iconPath;
};

/// Ending of shortcut file names on this system (".desktop"; Windows ".lnk").
QString shortcutFileSuffix();

/// Writes `shortcut` as a shortcut file at `path`, replacing one that is there,
/// readable by everyone and marked executable (desktops refuse to start
/// unmarked ones). Windows writes a shell link, setting up COM for the call
/// when the thread has none. Returns false when the file cannot be written.
/// Any thread.
bool writeShortcut(const QString &path, const ShortcutDescription &shortcut);

/// Stores `png` as the user's application icon `name` and returns the icon
/// file's absolute path, or empty when it cannot be stored. Replaces an earlier
/// copy. Windows keeps no icon file (the program file carries the icon, and
/// shortcuts point at the program): nothing is stored and the answer is empty.
/// Any thread.
QString installUserIcon(const QString &name, const QByteArray &png);

/// Deletes every copy of the user's application icon `name` that
/// installUserIcon may have stored. Any thread.
void removeUserIcon(const QString &name);

/// Tells the desktop that the shortcuts in `applicationsFolder` changed, so its
/// menus and URL handler lookups see them. Best effort: does nothing when the
/// system lacks the tool for it (Windows: the shell's association-change
/// notice, whatever the folder). Blocks for at most a few seconds.
void announceShortcutsChanged(const QString &applicationsFolder);

/// Makes `handler` the user's handler of links "<scheme>:..." (started with the
/// link as its only argument) and, best effort, the default one. Returns false
/// only when the handler could not be written at all. Blocks for at most a few
/// seconds per system tool it runs. On Windows the handler is the user's class
/// key HKEY_CURRENT_USER\Software\Classes\<scheme> ("URL Protocol", "EditFlags"
/// 2, shell "open" and its command), which the shell also takes as the default.
bool registerUrlSchemeHandler(const QString &scheme, const ShortcutDescription &handler);

/// Undoes registerUrlSchemeHandler for `scheme`: the handler goes, and so does
/// a default that names it; other defaults stay. Windows empties the user's
/// class key of the scheme and keeps the key itself. Any thread.
void unregisterUrlSchemeHandler(const QString &scheme);

/// Absolute path of the file registerUrlSchemeHandler writes for `scheme`
/// (a hidden desktop entry in the user's applications folder); empty on
/// Windows, where the handler lives in the registry.
QString urlSchemeHandlerPath(const QString &scheme);

} // namespace platform
