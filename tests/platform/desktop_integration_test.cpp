// Desktop entries, the user's icon and the link handler registration.
#include "platform/desktop_integration.h"

#include "res/resource.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Returns the value of the first line that starts with the key followed by '=', or an empty string
// when no line does. "Exec" does not match a "TryExec=" line, but a line in any group can match.
QString entryLine(const QString &path, const QString &key) {
    for (const QString &line : QString::fromUtf8(testsupport::readFile(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

/// Reads an Exec value the way a desktop does: string escapes first, then the
/// quoting of arguments, then "%%". Returns the words.
QStringList execWords(const QString &raw) {
    // First pass: undo the desktop-entry string escapes. \n and \s become a newline and a space,
    // any other escaped character (a backslash included) stands for itself, and a lone trailing
    // backslash is kept.
    QString value;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar next = raw[++i];
            value += next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('s') ? QChar(' ') : next;
        } else {
            value += raw[i];
        }
    }
    QStringList words;
    QString word;
    bool quoted = false;
    // Second pass: split on unquoted spaces. Double quotes toggle quoting and are dropped, and
    // inside quotes a backslash makes the next character literal. Runs of spaces produce no empty
    // words.
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < value.size()) {
            word += value[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(' ')) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    // %% is undone last, after the quoting, so a literal percent in the path comes back as one
    // '%'. A field code such as %u is left as it is.
    for (QString &w : words)
        w.replace(QLatin1String("%%"), QLatin1String("%"));
    return words;
}

QString validationProblem(const QString &path) {
    // Validation is optional. With no desktop-file-validate on PATH there is no problem to report;
    // otherwise a nonzero exit returns the tool's combined output for the failure message.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return QString();
    const testsupport::ChildResult result = testsupport::runChild(validator, {path});
    return result.exitCode == 0 ? QString() : QString::fromUtf8(result.out + result.err);
}

/// Hides every program from lookups on PATH while it lives.
class EmptyPath {
  public:
    // PATH points at a fresh empty temporary folder, so program lookups find nothing. The folder
    // is a member, so it lives exactly as long as the override.
    EmptyPath() : saved_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(dir_.path())); }
    ~EmptyPath() { qputenv("PATH", saved_); }

  private:
    testsupport::ScopedTempDir dir_;
    QByteArray saved_;
};

TEST(DesktopIntegration, ShortcutStartsTheProgramWhateverItsPathHolds) {
    testsupport::SandboxHome home;
    // The third path holds a dollar sign, a backtick, a double quote, a backslash, a percent sign
    // and a space, each of which needs escaping or quoting in an Exec value.
    const QStringList programs = {
        QStringLiteral("/opt/quorvia/wrenkit"),
        QStringLiteral("/home/u/Program Files/wrenkit"),
        QStringLiteral("/tmp/a$b`c\"d\\e%1 f/wrenkit"),
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        // Each pass writes over the same file, so the check after the loop sees the entry written
        // for the last path.
        const QString path = home.home() + QStringLiteral("/Desktop/Q.desktop");
        platform::ShortcutDescription shortcut;
        shortcut.program = program;
        shortcut.name = QStringLiteral("Quorvia");
        shortcut.comment = QStringLiteral("two\nlines");
        ASSERT_TRUE(platform::writeShortcut(path, shortcut));
        EXPECT_TRUE(QFileInfo(path).isExecutable());
        // Parsing the written Exec value back must give the program as one single word, whatever
        // characters it holds.
        EXPECT_EQ(execWords(entryLine(path, QStringLiteral("Exec"))), QStringList{program});
        // The newline in the comment must be written as the two-character escape, so the entry
        // stays on one line.
        EXPECT_EQ(entryLine(path, QStringLiteral("Comment")), QStringLiteral("two\\nlines"));
        const QString problem = validationProblem(path);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // The last path must appear quoted, not merely escaped, so its Exec value starts with a double
    // quote.
    EXPECT_EQ(entryLine(home.home() + QStringLiteral("/Desktop/Q.desktop"), QStringLiteral("Exec")).left(5),
              QStringLiteral("\"/tmp"));
}

TEST(DesktopIntegration, IconIsStoredUnderItsSize) {
    testsupport::SandboxHome home;
    const QByteArray png = loadResource(QStringLiteral("res/icon.png"));
    ASSERT_FALSE(png.isEmpty());
    // A resource of this size lands in the 256x256 folder of the hicolor theme; data that is not a
    // PNG yields an empty path.
    const QString path = platform::installUserIcon(QStringLiteral("wrenkit"), png);
    EXPECT_EQ(path, home.dataHome() + QStringLiteral("/icons/hicolor/256x256/apps/wrenkit.png"));
    EXPECT_EQ(testsupport::readFile(path), png);
    EXPECT_TRUE(platform::installUserIcon(QStringLiteral("broken"), "not a png").isEmpty());
    platform::removeUserIcon(QStringLiteral("wrenkit"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Without the desktop's tools the default is written into mimeapps.list by
// hand, keeping everything else in it.
TEST(DesktopIntegration, LinkHandlerWithoutDesktopTools) {
    testsupport::SandboxHome home;
    const QString list = home.configHome() + QStringLiteral("/mimeapps.list");
    // The list starts with a comment line, another type's default, an older default for the
    // scheme, and an Added Associations entry that already names the handler. Everything except
    // the scheme's default must survive.
    ASSERT_TRUE(
        testsupport::writeFile(list, "# the user's choices\n[Default Applications]\n"
                                     "text/html=firefox.desktop\n"
                                     "x-scheme-handler/wrenkit=older.desktop;\n"
                                     "[Added Associations]\n"
                                     "x-scheme-handler/wrenkit=wrenkit-url-handler.desktop;old.desktop;\n"));
    platform::ShortcutDescription handler;
    handler.program = QStringLiteral("/opt/Quorvia Root/wrenkit");
    handler.name = QStringLiteral("Quorvia");
    {
        // With nothing on PATH, the entry is written by hand. Registering twice checks that a
        // repeat neither duplicates nor reorders anything.
        EmptyPath noTools;
        ASSERT_TRUE(platform::registerUrlSchemeHandler(QStringLiteral("wrenkit"), handler));
        ASSERT_TRUE(platform::registerUrlSchemeHandler(QStringLiteral("wrenkit"), handler));
    }
    const QString entry = platform::urlSchemeHandlerPath(QStringLiteral("wrenkit"));
    EXPECT_EQ(entry, home.dataHome() + QStringLiteral("/applications/wrenkit-url-handler.desktop"));
    EXPECT_EQ(entryLine(entry, QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/wrenkit;"));
    EXPECT_EQ(execWords(entryLine(entry, QStringLiteral("Exec"))),
              QStringList({QStringLiteral("/opt/Quorvia Root/wrenkit"), QStringLiteral("%u")}));
    const QString problem = validationProblem(entry);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // Only the scheme's line under Default Applications changes; the Added Associations line is
    // left exactly as it was.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(list)),
              QStringLiteral("# the user's choices\n[Default Applications]\n"
                             "text/html=firefox.desktop\n"
                             "x-scheme-handler/wrenkit=wrenkit-url-handler.desktop;\n"
                             "[Added Associations]\n"
                             "x-scheme-handler/wrenkit=wrenkit-url-handler.desktop;old.desktop;\n"));

    platform::unregisterUrlSchemeHandler(QStringLiteral("wrenkit"));
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Unregistering drops the default line altogether. It removes only the handler from the Added
    // Associations list, so old.desktop stays.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(list)),
              QStringLiteral("# the user's choices\n[Default Applications]\n"
                             "text/html=firefox.desktop\n"
                             "[Added Associations]\n"
                             "x-scheme-handler/wrenkit=old.desktop;\n"));
}

TEST(DesktopIntegration, LinkHandlerBecomesTheDesktopsDefault) {
    // xdg-mime reads back the default the desktop would pick, so without it there is nothing to
    // check.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
    testsupport::SandboxHome home;
    platform::ShortcutDescription handler;
    handler.program = QStringLiteral("/opt/quorvia/wrenkit");
    handler.name = QStringLiteral("Quorvia");
    ASSERT_TRUE(platform::registerUrlSchemeHandler(QStringLiteral("wrenkit"), handler));
    const testsupport::ChildResult answer =
        testsupport::runChild(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                        QStringLiteral("x-scheme-handler/wrenkit")});
    EXPECT_EQ(answer.out.trimmed(), QByteArray("wrenkit-url-handler.desktop"));
    // mimeinfo.cache is only checked when update-desktop-database is present to build it.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        EXPECT_TRUE(testsupport::readFile(home.dataHome() + QStringLiteral("/applications/mimeinfo.cache"))
                        .contains("x-scheme-handler/wrenkit=wrenkit-url-handler.desktop"));
    }

    platform::unregisterUrlSchemeHandler(QStringLiteral("wrenkit"));
    const testsupport::ChildResult after =
        testsupport::runChild(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                        QStringLiteral("x-scheme-handler/wrenkit")});
    // After unregistering, xdg-mime may report nothing or some other handler, but never this one.
    EXPECT_FALSE(after.out.contains("wrenkit-url-handler.desktop"));
}

} // namespace
