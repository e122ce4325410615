/*
 * Names and locates the product's shortcut files and runs the createShortcut verb. createShortcuts
 * writes shortcutFileName() into each folder of shortcutFolders(), and uninstall removes every
 * name of shortcutFileNames() from the same folders.
 */
#include "bootstrap/shortcuts.h"

#include "bootstrap/product.h"
#include "bootstrap/registration.h"
#include "i18n/string_table.h"
#include "platform/desktop_integration.h"
#include "platform/executable.h"
#include "platform/special_folders.h"

#include <QDir>

QString shortcutFileName() {
    return productDesktopShortcutName() + platform::shortcutFileSuffix();
}

QStringList shortcutFileNames() {
    QStringList names{shortcutFileName()};
    const QString displayName =
        StringTable::text(QStringLiteral("rc_str_ProductDisplayName")) + platform::shortcutFileSuffix();
    // The test is case-sensitive, so a display name differing only in letter case becomes a second
    // entry.
    if (!names.contains(displayName, Qt::CaseSensitive))
        names << displayName;
    return names;
}

QStringList shortcutFolders() {
    QStringList folders;
    for (const QString &folder : {platform::desktopLocation(), platform::applicationsLocation()}) {
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

int runCreateShortcutVerb() {
    const QString desktop = platform::desktopLocation();
    // Entries of every kind are listed, hidden and system ones included, so an existing link of
    // that name counts even when it is not a plain file.
    const QStringList present =
        desktop.isEmpty()
            ? QStringList()
            : QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (present.contains(shortcutFileName(), Qt::CaseSensitive))
        return 0;
    // A product built only for its root; createShortcuts needs no versions from its list.
    CProduct(platform::executableDirectory()).createShortcuts();
    return 0;
}
