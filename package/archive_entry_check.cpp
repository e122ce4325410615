#include "package/archive_entry_check.h"

#include <QRegularExpression>

#include <archive_entry.h>

namespace {

bool isDriveLetterPrefix(const QString &path) {
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

// Whether `name` (one component) is one of the devices Windows opens instead of
// a file of that name. The device wins whatever follows the first dot, and
// blanks before that dot are dropped too ("nul .txt").
bool isWindowsDeviceName(const QString &name) {
    QString base = name.left(name.indexOf(QLatin1Char('.'))).toUpper();
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    static const QStringList plain = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(base))
        return true;
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    // The superscript digits count as port numbers too.
    const QChar digit = base.at(3);
    return (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) ||
           digit == QChar(0x00B2) || digit == QChar(0x00B3);
}

// Why Windows would not create a file called `name`, or empty when it would.
QString windowsNameProblem(const QString &name) {
    if (name.contains(QLatin1Char(':')))
        return QStringLiteral("a \":\" in a name (an alternate data stream)");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>\"|?*").contains(c))
            return QStringLiteral("a character Windows does not allow in names");
    }
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("a name ending in a dot or a space");
    if (isWindowsDeviceName(name))
        return QStringLiteral("the device name \"%1\"").arg(name);
    return QString();
}

CheckedEntry refused(const QString &path, const QString &why) {
    CheckedEntry result;
    result.kind = CheckedEntry::Kind::Refused;
    result.reason = QStringLiteral("entry \"%1\" refused: %2").arg(path, why);
    return result;
}

} // namespace

bool splitEntryPath(const QString &path, QStringList *components, QString *reason,
                    platform::PathSyntax syntax) {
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
        if (syntax == platform::PathSyntax::Windows) {
            const QString problem = windowsNameProblem(part);
            if (!problem.isEmpty()) {
                *reason = problem;
                components->clear();
                return false;
            }
        }
        components->append(part);
    }
    return true;
}

CheckedEntry checkArchiveEntry(archive_entry *entry, platform::PathSyntax syntax) {
    // The UTF-8 name passes through the C library's locale. Where that cannot
    // carry the name (Windows' C library has no UTF-8 locale, and under its C
    // locale a non-ASCII name reads as nothing), the wide name still holds it.
    QString path;
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        path = QString::fromUtf8(utf8);
    else if (const wchar_t *wide = archive_entry_pathname_w(entry))
        path = QString::fromWCharArray(wide);
    else
        return refused(QString(), QStringLiteral("the name cannot be read"));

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
    if (!splitEntryPath(path, &result.components, &why, syntax))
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
