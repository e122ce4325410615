#include "ui/install_path_rules.h"

#include "platform/special_folders.h"

#include <QDir>

namespace {

const QLatin1Char kSeparator('/');
const QLatin1String kSuffix("/wrenkit");

// Drops trailing, then leading blanks (U+0020 only). A text made only of
// blanks is kept as it is: such a folder name counts as a name, not as an
// empty one.
QString trimSpaces(const QString &text) {
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    if (end == 0)
        return text;
    int begin = 0;
    while (text.at(begin) == QLatin1Char(' '))
        ++begin;
    return text.mid(begin, end - begin);
}

} // namespace

int validateInstallPath(const QString &path, const FreeSpaceQuery &query) {
    const QString text = trimSpaces(path);
    if (!text.startsWith(kSeparator))
        return InstallPathNoDisk;
    quint64 bytes = 0;
    if (!query || !query(text, &bytes))
        return InstallPathNoDisk;

    QString rest = trimSpaces(text.mid(1));
    static const QString forbidden = QStringLiteral(":*?\"<>|");
    for (const QChar c : forbidden) {
        if (rest.contains(c))
            return InstallPathBadCharacter;
    }
    // Every name before a separator must hold something; the last one is left
    // alone so that a path ending in "/" passes.
    for (;;) {
        const int separator = rest.indexOf(kSeparator);
        if (separator < 0)
            return InstallPathValid;
        if (trimSpaces(rest.left(separator)).isEmpty())
            return InstallPathEmptyName;
        rest = rest.mid(separator + 1);
    }
}

double freeMegabytes(const QString &path, const FreeSpaceQuery &query) {
    quint64 bytes = 0;
    if (!query || !query(path, &bytes))
        return 0.0;
    return static_cast<double>(bytes) / 1048576.0;
}

QString defaultInstallPath() {
    return QDir::toNativeSeparators(platform::appDataLocation() + kSuffix);
}

QString browseStartFolder(const QString &text) {
    QString folder = QDir::fromNativeSeparators(text);
    if (folder.endsWith(kSuffix))
        folder.chop(kSuffix.size());
    return QDir::toNativeSeparators(folder);
}

QString folderWithSuffix(const QString &folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder) + kSuffix));
}

QString installRootFromText(const QString &text) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(trimSpaces(text))));
}
