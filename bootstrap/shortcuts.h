#pragma once

#include <QString>
#include <QStringList>

/// File name of the product's shortcuts as they are created: the localised
/// "rc_str_ProductDesktopShortcutName" plus the system's shortcut ending.
QString shortcutFileName();

/// Every file name a shortcut of the product may carry: the creation name and
/// the one named after "rc_str_ProductDisplayName". The two differ at most in
/// letter case, which matters on file systems that keep case apart.
QStringList shortcutFileNames();

/// The folders that hold the product's shortcuts: the desktop, then the
/// applications menu. Unknown folders are left out.
QStringList shortcutFolders();

/// Body of the "createShortcut" verb: when the desktop lacks a shortcut of
/// exactly shortcutFileName(), recreates the shortcuts of the install root that
/// holds this executable. Always returns 0. Blocks briefly for the desktop's tools.
int runCreateShortcutVerb();
