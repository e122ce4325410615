/*
 * Checks the command-line helpers three ways. Tables pin what splitCommandLine reads and what
 * joinCommandLine writes. A round trip shows that split undoes join for each non-empty argument.
 * startProcess is run on the echo child, which records the argument vector it got, so the path
 * from join to a real start is seen.
 */
#include "app/process_utils.h"
#include "base/command_line.h"
#include "tests/app/app_fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *text;
    QStringList expected;
};

TEST(SplitCommandLine, Table) {
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a \"\"\"x\"\"\" b", {"a", "\"x\"", "b"}},
        {"word \"\"", {"word"}},
        {"a \"\" b", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"  lead \t  trail  ", {"lead", "trail"}},
        {"\"a\"b", {"ab"}},
        {"\"\"\"\"\"\"", {"\"\""}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"C:\\dir\\file.exe \\\\server", {"C:\\dir\\file.exe", "\\\\server"}},
        {"x\\\"y", {"x\"y"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\"a\\\" b\"", {"a\" b"}},
        {"tail\\", {"tail\\"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// The expected text shows two blanks between a program and its first argument, and one leading
// blank when the program is empty. A program already in quotes is written unchanged.
struct JoinCase {
    const char *program;
    QStringList arguments;
    const char *expected;
};

TEST(JoinCommandLine, Table) {
    const JoinCase cases[] = {
        {"", {"a b", "c\\", "x\"y", ""}, " \"a b\" c\\ x\\\"y \"\""},
        {"", {}, ""},
        {"/usr/bin/tool", {"uninstall"}, "/usr/bin/tool  uninstall"},
        {"/opt/my tool/wrenkit", {"%1"}, "\"/opt/my tool/wrenkit\"  %1"},
        {"\"/opt/my tool/wrenkit\"", {}, "\"/opt/my tool/wrenkit\" "},
        {"", {"a b\\"}, " \"a b\"\\"},
        {"", {"a\\\"b"}, " a\\\\\\\"b"},
        {"", {"tab\there"}, " \"tab\there\""},
        {"", {"line\nbreak"}, " \"line\nbreak\""},
        {"", {"\"\""}, " \\\"\\\""},
    };
    for (const JoinCase &c : cases)
        // The program is written with the system's separators; no argument here holds a "/".
        EXPECT_EQ(joinCommandLine(QString::fromUtf8(c.program), c.arguments),
                  QDir::toNativeSeparators(QString::fromUtf8(c.expected)))
            << c.expected;
}

// Run functions rebuild their arguments by splitting what joinCommandLine
// wrote, so every non-empty argument must survive the trip unchanged.
const QStringList kTrickyArguments = {
    "plain",       "two words",   "trailing\\", "two words and trailing\\\\",
    "x\"y",        "\"quoted\"",  "\"\"",       "a\\\"b",
    "back\\slash", "tab\tinside", "\"\"\"",     "ümlaut ✓",
    "--"};

TEST(JoinCommandLine, SplitGivesNonEmptyArgumentsBack) {
    for (const QString &argument : kTrickyArguments)
        EXPECT_EQ(splitCommandLine(joinCommandLine(QString(), {argument})), QStringList{argument})
            << argument.toStdString();
    // Splitting the joined line gives the program first, in native separators, then every tricky
    // argument in order.
    EXPECT_EQ(splitCommandLine(joinCommandLine(QStringLiteral("/a dir/prog"), kTrickyArguments)),
              QStringList{QDir::toNativeSeparators(QStringLiteral("/a dir/prog"))} + kTrickyArguments);
    // An empty argument is written as "" but, as a lone pair of quotes, never
    // read back as an argument.
    EXPECT_EQ(splitCommandLine(joinCommandLine(QString(), {"a", "", "b"})), (QStringList{"a", "b"}));
}

TEST(StartProcess, ChildReceivesTheJoinedArguments) {
    testsupport::ScopedTempDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    // Both the folder and the file name hold a blank, so the program only starts if join quoted it
    // correctly.
    const QString program = apptest::copyExecutable(apptest::echoFixturePath(), dir.filePath("with blank"),
                                                    QStringLiteral("echo argv"));
    ASSERT_FALSE(program.isEmpty());
    qputenv("ECHO_ARGV_FILE", QFile::encodeName(record));

    // startProcess returns 1 when the child was started.
    EXPECT_EQ(startProcess(joinCommandLine(program, kTrickyArguments)), 1);

    // The child writes its record on its own time, so the file is polled for up to 30 seconds
    // before it is read.
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 30000));
    const QList<QStringList> records = apptest::echoRecords(record);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.front(), QStringList{program} + kTrickyArguments);
}

TEST(StartProcess, ReportsWhatCannotStart) {
    testsupport::ScopedTempDir dir;
    testsupport::writeFile(dir.filePath("not-executable"), "data");
    // Empty or blank text, a missing file, a file without execute permission and a directory each
    // yield 0.
    EXPECT_EQ(startProcess(QString()), 0);
    EXPECT_EQ(startProcess(QStringLiteral("   ")), 0);
    EXPECT_EQ(startProcess(joinCommandLine(dir.filePath("missing"), {"x"})), 0);
    EXPECT_EQ(startProcess(joinCommandLine(dir.filePath("not-executable"), {})), 0);
    EXPECT_EQ(startProcess(dir.path()), 0);
}

} // namespace
