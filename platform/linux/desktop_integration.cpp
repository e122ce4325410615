/*
 * Writes desktop entry files for shortcuts and URL scheme handlers, places PNG icons in the
 * hicolor theme under the application data location, and tells the desktop about changes. Text
 * passes through two stages: execProgram quotes the program for the Exec line, and entryValue then
 * escapes every value. entryText assembles the entry, and writeEntry writes it atomically and sets
 * its mode. Registering a scheme writes a hidden handler entry and refreshes the desktop database.
 * It then tries to make that entry the default through xdg-mime, and edits the user's
 * mimeapps.list itself only when that tool is missing or answers with another handler.
 */
#include "platform/desktop_integration.h"

#include "platform/atomic_file.h"
#include "platform/linux/bounded_command.h"
#include "platform/linux/mimeapps_list.h"
#include "platform/special_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace platform {

namespace {

// Long enough for a slow desktop database rebuild, short enough that a hung
// helper never keeps an install from finishing.
constexpr int kToolTimeoutMs = 10000;

/// A value as the desktop entry format stores strings.
QString entryValue(const QString &text) {
    // Backslash, newline, carriage return and tab become two-character escapes, so "a<tab>b" is
    // stored as "a\tb" and the value stays on one line.
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else
            escaped += c;
    }
    // Only a leading space is escaped, as "\s": " x" becomes "\sx".
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped = QLatin1String("\\s") + escaped.mid(1);
    return escaped;
}

/// `program` as one quoted word of an Exec line: inside the quotes the four
/// characters the format reserves are escaped, and "%" is doubled because a
/// single one starts a field code. The result is still subject to entryValue.
QString execProgram(const QString &program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        // For example, /opt/a$b becomes "/opt/a\$b" in quotes, and entryValue later doubles that
        // backslash in the file; 50% becomes "50%%".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString entryText(const ShortcutDescription &shortcut, const QString &execArguments,
                  const QString &extraLines) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QLatin1String("Name=") + entryValue(shortcut.name) + QLatin1Char('\n');
    if (!shortcut.comment.isEmpty())
        text += QLatin1String("Comment=") + entryValue(shortcut.comment) + QLatin1Char('\n');
    // execArguments follow the quoted program unquoted, as " %u" does for the URL handler.
    text += QLatin1String("Exec=") + entryValue(execProgram(shortcut.program) + execArguments) +
            QLatin1Char('\n');
    if (!shortcut.iconPath.isEmpty())
        text += QLatin1String("Icon=") + entryValue(shortcut.iconPath) + QLatin1Char('\n');
    text += QLatin1String("Terminal=false\n");
    text += extraLines;
    return text;
}

bool writeEntry(const QString &path, const QString &text) {
    if (!writeFileAtomically(path, text.toUtf8()))
        return false;
    // Mode 0755 is set after the atomic write; a failure of either step gives false.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
}

QString mimeTypeOf(const QString &scheme) {
    return QLatin1String("x-scheme-handler/") + scheme;
}

QString userMimeappsList() {
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return configHome.isEmpty() ? QString() : QDir(configHome).filePath(QStringLiteral("mimeapps.list"));
}

QString iconsRoot() {
    const QString data = appDataLocation();
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("icons/hicolor"));
}

/// Sets the default through the desktop's own tool when there is one, so
/// desktops that keep their choice elsewhere learn it too. True when the tool
/// then answers with our handler.
bool setDefaultWithXdgMime(const QString &mimeType, const QString &desktopFile) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    // The answer to "default" is ignored; whether it took effect is judged only by the query
    // below.
    runBoundedCommand({xdgMime, QStringLiteral("default"), desktopFile, mimeType}, kToolTimeoutMs);
    QByteArray answer;
    if (runBoundedCommand({xdgMime, QStringLiteral("query"), QStringLiteral("default"), mimeType},
                          kToolTimeoutMs, &answer) != 0)
        return false;
    // trimmed() removes the tool's trailing newline before the comparison.
    return QString::fromUtf8(answer).trimmed() == desktopFile;
}

} // namespace

QString shortcutFileSuffix() {
    return QStringLiteral(".desktop");
}

bool writeShortcut(const QString &path, const ShortcutDescription &shortcut) {
    return writeEntry(path, entryText(shortcut, QString(), QString()));
}

QString installUserIcon(const QString &name, const QByteArray &png) {
    // The theme folder is named after the image size, read from the PNG header
    // (signature, IHDR length and type, then width and height).
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QString root = iconsRoot();
    // The PNG layout is an 8-byte signature, a 4-byte chunk length, "IHDR" at offset 12, then
    // width at 16 and height at 20, so at least 24 bytes are needed. A 48 by 48 image goes to
    // icons/hicolor/48x48/apps/<name>.png.
    if (root.isEmpty() || png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return QString();
    const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
    const QString path =
        QDir(root).filePath(QStringLiteral("%1x%2/apps/%3.png").arg(width).arg(height).arg(name));
    return writeFileAtomically(path, png) ? path : QString();
}

void removeUserIcon(const QString &name) {
    const QString root = iconsRoot();
    if (root.isEmpty())
        return;
    const QString fileName = name + QLatin1String(".png");
    // The size the icon was installed at is not known here, so every size folder is checked.
    for (const QString &size : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QDir(root).filePath(size + QLatin1String("/apps/") + fileName);
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

void announceShortcutsChanged(const QString &applicationsFolder) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    // Nothing happens when the tool is not installed or the folder does not exist.
    if (tool.isEmpty() || applicationsFolder.isEmpty() || !QFileInfo(applicationsFolder).isDir())
        return;
    runBoundedCommand({tool, applicationsFolder}, kToolTimeoutMs);
}

QString urlSchemeHandlerPath(const QString &scheme) {
    const QString applications = applicationsLocation();
    if (applications.isEmpty())
        return QString();
    // For example, the scheme "foo" gives <applications>/foo-url-handler.desktop.
    return QDir(applications).filePath(scheme + QLatin1String("-url-handler") + shortcutFileSuffix());
}

bool registerUrlSchemeHandler(const QString &scheme, const ShortcutDescription &handler) {
    const QString path = urlSchemeHandlerPath(scheme);
    const QString mimeType = mimeTypeOf(scheme);
    // Hidden from menus: it exists only to receive links.
    const QString extra = QLatin1String("MimeType=") + mimeType + QLatin1String(";\nNoDisplay=true\n");
    if (path.isEmpty() || !writeEntry(path, entryText(handler, QStringLiteral(" %u"), extra)))
        return false;
    announceShortcutsChanged(QFileInfo(path).absolutePath());

    const QString desktopFile = QFileInfo(path).fileName();
    if (setDefaultWithXdgMime(mimeType, desktopFile))
        return true;
    const QString list = userMimeappsList();
    // This fallback's outcome is not checked; once the entry is written the call answers true.
    if (!list.isEmpty())
        MimeappsList(list).setDefault(mimeType, desktopFile);
    return true;
}

void unregisterUrlSchemeHandler(const QString &scheme) {
    const QString path = urlSchemeHandlerPath(scheme);
    if (path.isEmpty())
        return;
    // The entry is removed first, then its name is dropped from mimeapps.list when that file
    // exists, and the database is refreshed last.
    QFile::remove(path);
    const QString list = userMimeappsList();
    if (!list.isEmpty() && QFileInfo(list).isFile())
        MimeappsList(list).removeHandler(mimeTypeOf(scheme), QFileInfo(path).fileName());
    announceShortcutsChanged(QFileInfo(path).absolutePath());
}

} // namespace platform
