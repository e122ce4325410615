#include "bootstrap/shortcuts.h"

#include "bootstrap/product.h"
#include "bootstrap/registration.h"
#include "i18n/string_table.h"
#include "platform/desktop_integration.h"
#include "platform/executable.h"
#include "platform/special_folders.h"
#include "res/resource.h"

#include <QDir>

QString shortcutFileName() {
    return productDesktopShortcutName() + platform::shortcutFileSuffix();
}

QStringList shortcutFileNames() {
    QStringList names{shortcutFileName()};
    const QString displayName =
        StringTable::text(QStringLiteral("rc_str_ProductDisplayName")) + platform::shortcutFileSuffix();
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

bool CProduct::createShortcuts() {
    platform::ShortcutDescription shortcut;
    shortcut.program = executablePath();
    shortcut.name = StringTable::text(QStringLiteral("rc_str_ProductDisplayName"));
    shortcut.comment = shortcut.name;
    shortcut.iconPath =
        platform::installUserIcon(productIconName(), loadResource(QStringLiteral("res/icon.png")));

    bool anyWritten = false;
    for (const QString &folder : shortcutFolders()) {
        // A desktop without its folder yet still gets the shortcut, as the
        // folder always exists where this was first built.
        QDir().mkpath(folder);
        if (platform::writeShortcut(QDir(folder).filePath(shortcutFileName()), shortcut))
            anyWritten = true;
    }
    platform::announceShortcutsChanged(platform::applicationsLocation());
    return anyWritten;
}

int runCreateShortcutVerb() {
    const QString desktop = platform::desktopLocation();
    const QStringList present =
        desktop.isEmpty()
            ? QStringList()
            : QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (present.contains(shortcutFileName(), Qt::CaseSensitive))
        return 0;
    CProduct(platform::executableDirectory()).createShortcuts();
    return 0;
}
