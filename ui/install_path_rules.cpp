#include "ui/install_path_rules.h"

#include "platform/special_folders.h"

#include <QDir>

namespace {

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

QChar separatorOf(platform::PathSyntax syntax) {
    return syntax == platform::PathSyntax::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

// `path` with "/" separators. Under Posix syntax a backslash is part of a name
// and stays.
QString withSlashes(QString path, platform::PathSyntax syntax) {
    if (syntax == platform::PathSyntax::Windows)
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString withSyntaxSeparators(QString path, platform::PathSyntax syntax) {
    if (syntax == platform::PathSyntax::Windows)
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

// "X:\" with an ASCII drive letter.
bool isDriveRoot(const QString &root) {
    if (root.size() != 3 || root.at(1) != QLatin1Char(':') || root.at(2) != QLatin1Char('\\'))
        return false;
    const char16_t letter = root.at(0).unicode();
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

} // namespace

int validateInstallPath(const QString &path, const FreeSpaceQuery &query, platform::PathSyntax syntax) {
    const QChar separator = separatorOf(syntax);
    const QString text = trimSpaces(withSyntaxSeparators(path, syntax));

    // The root, and what the file system is asked about: the whole path where a
    // folder may be another file system's mount point, the drive root where
    // every folder of a drive shares its volume.
    QString root;
    QString asked;
    if (syntax == platform::PathSyntax::Windows) {
        root = text.left(3);
        if (!isDriveRoot(root))
            return InstallPathNoDisk;
        asked = root;
    } else {
        if (!text.startsWith(separator))
            return InstallPathNoDisk;
        root = separator;
        asked = text;
    }
    quint64 bytes = 0;
    if (!query || !query(asked, &bytes))
        return InstallPathNoDisk;

    QString rest = trimSpaces(text.mid(root.size()));
    // "/" is among them for Windows, where it was already made a separator.
    static const QString forbidden = QStringLiteral("/:*?\"<>|");
    for (const QChar c : forbidden) {
        if (c != separator && rest.contains(c))
            return InstallPathBadCharacter;
    }
    // Every name before a separator must hold something; the last one is left
    // alone so that a path ending in a separator passes.
    for (;;) {
        const int at = rest.indexOf(separator);
        if (at < 0)
            return InstallPathValid;
        if (trimSpaces(rest.left(at)).isEmpty())
            return InstallPathEmptyName;
        rest = rest.mid(at + 1);
    }
}

double freeMegabytes(const QString &path, const FreeSpaceQuery &query, platform::PathSyntax syntax) {
    const QString asked = syntax == platform::PathSyntax::Windows ? path.left(3) : path;
    quint64 bytes = 0;
    if (!query || !query(asked, &bytes))
        return 0.0;
    return static_cast<double>(bytes) / 1048576.0;
}

QString defaultInstallPath() {
    return QDir::toNativeSeparators(platform::appDataLocation() + kSuffix);
}

QString browseStartFolder(const QString &text, platform::PathSyntax syntax) {
    QString folder = withSlashes(text, syntax);
    if (folder.endsWith(kSuffix))
        folder.chop(kSuffix.size());
    return withSyntaxSeparators(folder, syntax);
}

QString folderWithSuffix(const QString &folder, platform::PathSyntax syntax) {
    // A folder that ends in its separator (a root) takes the name without a
    // second one: Qt on Windows reads a leading "//" as a network share.
    QString base = withSlashes(folder, syntax);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return withSyntaxSeparators(QDir::cleanPath(base + kSuffix.mid(1)), syntax);
}

QString installRootFromText(const QString &text, platform::PathSyntax syntax) {
    return withSyntaxSeparators(QDir::cleanPath(withSlashes(trimSpaces(text), syntax)), syntax);
}
