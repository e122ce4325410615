/*
 * Supplies the identity fields of statistics events: version and distributor come from the
 * uninstall entry with defaults and are read once; the machine UUID comes from user settings, is
 * created there when missing, and is cached under a mutex.
 */
#include "stat/statistics_identity.h"

#include "base/uninstall_entry.h"
#include "base/version_rules.h"
#include "platform/settings.h"

#include <QSettings>
#include <QUuid>

#include <mutex>

namespace {

QString readOrCreateMachineUuid() {
    const std::unique_ptr<QSettings> settings =
        platform::openUserSettings(QStringLiteral("Fenlake"), QStringLiteral("wrenkit"));
    const QString key = QStringLiteral("MachineUuid");
    // childKeys is checked rather than the value, so a stored empty value is kept and not
    // replaced.
    if (!settings->childKeys().contains(key, Qt::CaseSensitive)) {
        settings->setValue(key, QUuid::createUuid().toString(QUuid::WithBraces).toLower());
        settings->sync();
    }
    return settings->value(key).toString();
}

} // namespace

QString installedVersion() {
    static const QString version = [] {
        const QString stored = registeredEntryValue(UninstallEntry::displayVersion);
        return stored.isEmpty() ? QString::fromLatin1(PRODUCT_VERSION_STRING) : stored;
    }();
    return version;
}

QString distributor() {
    static const QString value = [] {
        const QString stored = registeredEntryValue(UninstallEntry::distributor);
        return stored.isEmpty() ? QStringLiteral("web") : stored;
    }();
    return value;
}

QString machineUuid() {
    static std::mutex mutex;
    static QString cached;
    const std::lock_guard<std::mutex> lock(mutex);
    // An empty value is not cached and is read again on the next call.
    if (cached.isEmpty())
        cached = readOrCreateMachineUuid();
    return cached;
}
