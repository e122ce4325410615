/*
 * Edits and queries a mimeapps.list style file: key=value lines under bracketed section headers,
 * each value a semicolon-separated list of desktop file names. Each method reads the whole file
 * into lines, works on that list in memory and, when it changed something, writes every line back
 * through writeFileAtomically with a final line break. setDefault and defaultFor act only inside
 * the [Default Applications] section, whereas removeHandler strips a desktop file from matching
 * keys in every section.
 */
#include "platform/linux/mimeapps_list.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

const QString kDefaultSection = QStringLiteral("[Default Applications]");

QStringList readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // split() leaves one empty item for the final line break; writing adds it back.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines) {
    return writeFileAtomically(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool isSectionHeader(const QString &line) {
    // Any line starting with '[' after trimming ends the current section.
    return line.trimmed().startsWith(QLatin1Char('['));
}

/// The key of an "key=value" line, or a null text for other lines.
QString keyOf(const QString &line) {
    const int equals = line.indexOf(QLatin1Char('='));
    // Lines starting with '#' are comments even when they hold '='; the key is trimmed, so
    // "text/html = a.desktop;" has key text/html.
    if (equals < 0 || line.trimmed().startsWith(QLatin1Char('#')))
        return QString();
    return line.left(equals).trimmed();
}

QStringList valuesOf(const QString &line) {
    const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    QStringList values;
    // Blank items are dropped: " a.desktop; ;b.desktop;" yields a.desktop and b.desktop.
    for (const QString &item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            values << item.trimmed();
    }
    return values;
}

} // namespace

bool MimeappsList::setDefault(const QString &mimeType, const QString &desktopFile) const {
    QStringList lines = readLines(path_);
    const QString entry = mimeType + QLatin1Char('=') + desktopFile + QLatin1Char(';');
    int section = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == kDefaultSection) {
            section = i;
            break;
        }
    }
    if (section < 0) {
        // A missing file reads as no lines, so the section is created; a blank separating line is
        // added only after a non-blank last line.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QString();
        lines << kDefaultSection << entry;
        return writeLines(path_, lines);
    }
    int i = section + 1;
    bool written = false;
    while (i < lines.size() && !isSectionHeader(lines.at(i))) {
        // The first line for mimeType is overwritten and later ones in the section are removed, so
        // the key appears once; without any, the entry goes right after the header.
        if (keyOf(lines.at(i)) == mimeType) {
            if (written) {
                lines.removeAt(i);
                continue;
            }
            lines[i] = entry;
            written = true;
        }
        ++i;
    }
    if (!written)
        lines.insert(section + 1, entry);
    return writeLines(path_, lines);
}

QString MimeappsList::defaultFor(const QString &mimeType) const {
    bool inSection = false;
    for (const QString &line : readLines(path_)) {
        if (isSectionHeader(line)) {
            inSection = line.trimmed() == kDefaultSection;
            continue;
        }
        if (inSection && keyOf(line) == mimeType) {
            const QStringList values = valuesOf(line);
            // Only the first desktop file of the first matching line counts; no match or an empty
            // value gives a null text.
            return values.isEmpty() ? QString() : values.front();
        }
    }
    return QString();
}

void MimeappsList::removeHandler(const QString &mimeType, const QString &desktopFile) const {
    QStringList lines = readLines(path_);
    bool changed = false;
    for (int i = 0; i < lines.size();) {
        if (keyOf(lines.at(i)) != mimeType) {
            ++i;
            continue;
        }
        QStringList values = valuesOf(lines.at(i));
        if (values.removeAll(desktopFile) == 0) {
            ++i;
            continue;
        }
        changed = true;
        // A line whose only value was desktopFile is removed; otherwise it is rewritten with the
        // remaining values and a trailing semicolon.
        if (values.isEmpty()) {
            lines.removeAt(i);
            continue;
        }
        lines[i] = mimeType + QLatin1Char('=') + values.join(QLatin1Char(';')) + QLatin1Char(';');
        ++i;
    }
    // The file is written only when some line changed.
    if (changed)
        writeLines(path_, lines);
}

} // namespace platform
