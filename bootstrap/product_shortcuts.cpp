#include "bootstrap/product.h"

#include "bootstrap/registration.h"
#include "bootstrap/shortcuts.h"
#include "i18n/string_table.h"
#include "platform/desktop_integration.h"
#include "platform/special_folders.h"
#include "res/resource.h"

#include <QDir>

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
