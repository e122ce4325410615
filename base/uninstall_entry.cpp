/*
 * Reads and writes the product's uninstall entry. Each function opens its own settings object
 * through openUninstallSettings, which has already begun the uninstall group, so names below it
 * are written relative to toolKey. Writers call sync so that the change is written out before they
 * return.
 */
#include "base/uninstall_entry.h"

#include "base/command_line.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QSettings>

QString registeredEntryValue(const char *valueName) {
    const std::unique_ptr<QSettings> settings = openUninstallSettings();
    // Gives an empty answer when no child group is named exactly toolKey, before any value is
    // read.
    if (!settings->childGroups().contains(QLatin1String(UninstallEntry::toolKey), Qt::CaseSensitive))
        return {};
    return settings
        ->value(QLatin1String(UninstallEntry::toolKey) + QLatin1Char('/') + QLatin1String(valueName))
        .toString();
}

std::unique_ptr<QSettings> openUninstallSettings() {
    std::unique_ptr<QSettings> settings = platform::openUserSettings(
        QLatin1String(UninstallEntry::organization), QLatin1String(UninstallEntry::application));
    settings->beginGroup(QLatin1String(UninstallEntry::uninstallGroup));
    return settings;
}

QString registeredToolPath() {
    // UninstallString is a whole command line; its first item is the program. For example, "\"C:/a
    // b/wrenkit.exe\" -x" yields C:/a b/wrenkit.exe with the quotes removed.
    const QStringList command = splitCommandLine(registeredEntryValue(UninstallEntry::uninstallString));
    // isFile is false for a missing path and for a directory.
    if (command.isEmpty() || !QFileInfo(command.front()).isFile())
        return {};
    return command.front();
}

QString registeredDisplayVersion() {
    return registeredEntryValue(UninstallEntry::displayVersion);
}

void writeUninstallEntryValues(const QList<UninstallEntryValue> &values) {
    const std::unique_ptr<QSettings> settings = openUninstallSettings();
    // endGroup must come before sync so the object's group stack is back at the uninstall group.
    settings->beginGroup(QLatin1String(UninstallEntry::toolKey));
    for (const UninstallEntryValue &value : values)
        settings->setValue(QLatin1String(value.first), value.second);
    settings->endGroup();
    settings->sync();
}

void removeUninstallEntry() {
    const std::unique_ptr<QSettings> settings = openUninstallSettings();
    // remove drops the key and every value beneath it.
    settings->remove(QLatin1String(UninstallEntry::toolKey));
    settings->sync();
}
