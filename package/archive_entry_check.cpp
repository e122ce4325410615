#include "package/archive_entry_check.h"

#include <QRegularExpression>

#include <archive_entry.h>

namespace {

bool isDriveLetterPrefix(const QString &path) {
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

CheckedEntry refused(const QString &path, const QString &why) {
    CheckedEntry result;
    result.kind = CheckedEntry::Kind::Refused;
    result.reason = QStringLiteral("entry \"%1\" refused: %2").arg(path, why);
    return result;
}

} // namespace

bool splitEntryPath(const QString &path, QStringList *components, QString *reason) {
    components->clear();
    if (path.isEmpty()) {
        *reason = QStringLiteral("empty path");
        return false;
    }
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) {
        *reason = QStringLiteral("absolute path");
        return false;
    }
    if (isDriveLetterPrefix(path)) {
        *reason = QStringLiteral("path with a drive letter");
        return false;
    }
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            *reason = QStringLiteral("path climbs with \"..\"");
            components->clear();
            return false;
        }
        components->append(part);
    }
    return true;
}

CheckedEntry checkArchiveEntry(archive_entry *entry) {
    const char *utf8 = archive_entry_pathname_utf8(entry);
    if (utf8 == nullptr)
        return refused(QString(), QStringLiteral("the name cannot be read"));
    const QString path = QString::fromUtf8(utf8);

    if (archive_entry_hardlink(entry) != nullptr)
        return refused(path, QStringLiteral("hard link"));
    if (archive_entry_symlink(entry) != nullptr)
        return refused(path, QStringLiteral("symbolic link"));

    CheckedEntry result;
    switch (archive_entry_filetype(entry)) {
    case AE_IFDIR:
        result.kind = CheckedEntry::Kind::Directory;
        break;
    case AE_IFREG:
        result.kind = CheckedEntry::Kind::File;
        break;
    case AE_IFLNK:
        return refused(path, QStringLiteral("symbolic link"));
    default:
        return refused(path, QStringLiteral("special file"));
    }

    QString why;
    if (!splitEntryPath(path, &result.components, &why))
        return refused(path, why);
    if (result.kind == CheckedEntry::Kind::File && result.components.isEmpty())
        return refused(path, QStringLiteral("a file without a name"));

    if (archive_entry_size_is_set(entry)) {
        result.declaredSize = archive_entry_size(entry);
        if (result.declaredSize < 0)
            return refused(path, QStringLiteral("negative size"));
    }
    result.executable = (archive_entry_perm(entry) & 0111) != 0;
    return result;
}
