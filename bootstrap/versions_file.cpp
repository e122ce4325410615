/*
 * Keeps the register of installed versions in an INI file under the install root, with the most
 * recent first. Every method opens its own QSettings on the same path, so the file is the only
 * state the calls share. The readers parse the `versions` key. add and remove read the whole list,
 * edit it and pass it to write, which stores it and syncs it.
 */
#include "bootstrap/versions_file.h"

#include "base/version_rules.h"
#include "platform/crash_point.h"

#include <QDir>
#include <QSettings>

namespace {
const QString kVersionsKey = QStringLiteral("versions");
}

VersionsFile::VersionsFile(const QString &rootDirectory)
    : path_(QDir(rootDirectory).absoluteFilePath(QStringLiteral("versions.ini"))) {}

QStringList VersionsFile::allEntries() const {
    const QSettings settings(path_, QSettings::IniFormat);
    // A single entry reads back as plain text; toStringList turns it into a
    // one-element list, an absent key into an empty one.
    return settings.value(kVersionsKey).toStringList();
}

QStringList VersionsFile::validVersions() const {
    QStringList valid;
    for (const QString &entry : allEntries()) {
        if (isValidVersion(entry))
            valid.append(entry);
    }
    return valid;
}

void VersionsFile::add(const QString &version) {
    QStringList entries = allEntries();
    // Removing before prepending leaves a single copy. For example, adding "1.0.1" to "1.0.0,
    // 1.0.1" gives "1.0.1, 1.0.0".
    entries.removeAll(version);
    entries.prepend(version);
    write(entries);
}

void VersionsFile::remove(const QString &version) {
    QStringList entries = allEntries();
    entries.removeAll(version);
    write(entries);
}

void VersionsFile::write(const QStringList &entries) {
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(kVersionsKey, entries);
    // crashPoint runs after the value is set but before sync, the step that forces the value into
    // the file.
    crashPoint("versions");
    settings.sync();
}
