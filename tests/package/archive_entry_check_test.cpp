// Which archive entries may be unpacked. Hard links cannot be stored in a 7z
// archive, so their refusal is checked here on entries built in memory.
#include "package/archive_entry_check.h"

#include <archive_entry.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::PathSyntax;

// One table row: the entry path, whether splitEntryPath accepts it, and the expected components
// (empty for refused paths).
struct PathCase {
    const char *path;
    bool accepted;
    const char *components; // joined with "|"
};

// Lets gtest name a failing parameter by its path instead of dumping the struct's bytes.
void PrintTo(const PathCase &param, std::ostream *os) {
    *os << param.path;
}

// On acceptance the components must match the row. On refusal a reason must be given and the list
// must stay empty, so a refused path leaves no partial components behind.
void expectSplit(const PathCase &param, PathSyntax syntax) {
    QStringList components;
    QString reason;
    const bool accepted = splitEntryPath(QString::fromUtf8(param.path), &components, &reason, syntax);
    EXPECT_EQ(param.accepted, accepted) << reason.toStdString();
    if (param.accepted) {
        EXPECT_EQ(QString::fromUtf8(param.components), components.join(QLatin1Char('|')));
    } else {
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(components.isEmpty());
    }
}

// Paths both systems judge alike.
class EntryPath : public testing::TestWithParam<PathCase> {};

// Each path must get the same verdict and the same split under both syntaxes.
TEST_P(EntryPath, SplitsCleanPathsAndRefusesEscapes) {
    expectSplit(GetParam(), PathSyntax::Posix);
    expectSplit(GetParam(), PathSyntax::Windows);
}

// Backslashes separate components under both syntaxes, while "./", doubled slashes and a trailing
// slash drop out ("./docs//guide/" gives docs|guide), and "." is accepted with no components at
// all. Names merely containing dots or resembling device names (com10, console) pass. Any ".."
// component, even a final one, is refused, as are an empty path and absolute, UNC or
// drive-prefixed paths.
INSTANTIATE_TEST_SUITE_P(
    Paths, EntryPath,
    testing::Values(PathCase{"bin/app.so", true, "bin|app.so"},
                    PathCase{"./docs//guide/", true, "docs|guide"},
                    PathCase{"a\\b\\c.txt", true, "a|b|c.txt"}, PathCase{"..data/x..y", true, "..data|x..y"},
                    PathCase{".", true, ""}, PathCase{"données/ファイル", true, "données|ファイル"},
                    PathCase{"console/connect.dll", true, "console|connect.dll"},
                    PathCase{"com10/lpt/auxiliary.txt", true, "com10|lpt|auxiliary.txt"},
                    PathCase{".hidden/.config", true, ".hidden|.config"}, PathCase{"", false, ""},
                    PathCase{"..", false, ""}, PathCase{"../x", false, ""}, PathCase{"a/../../x", false, ""},
                    PathCase{"a/b/..", false, ""}, PathCase{"a\\..\\..\\x", false, ""},
                    PathCase{"/etc/passwd", false, ""}, PathCase{"\\\\server\\share\\x", false, ""},
                    PathCase{"C:/Windows/x.dll", false, ""}, PathCase{"c:x.dll", false, ""}));

// Names that only Windows reads as something else than a file of that name.
class WindowsEntryName : public testing::TestWithParam<const char *> {};

// The Posix call succeeds first and may fill components, so the final isEmpty check shows that the
// Windows refusal clears the list it was given.
TEST_P(WindowsEntryName, IsRefusedOnlyUnderWindowsSyntax) {
    const QString path = QString::fromUtf8(GetParam());
    QStringList components;
    QString reason;
    EXPECT_TRUE(splitEntryPath(path, &components, &reason, PathSyntax::Posix)) << reason.toStdString();
    EXPECT_FALSE(splitEntryPath(path, &components, &reason, PathSyntax::Windows));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(components.isEmpty());
}

// Covers colons, device names in any case and with any extension (including a superscript digit),
// trailing dots and blanks, reserved characters and a tab.
INSTANTIATE_TEST_SUITE_P(
    Names, WindowsEntryName,
    testing::Values("bin/app.dll:hidden", "notes.txt::$DATA", "dir/a:b/c", // alternate data streams
                    "CON", "bin/nul", "Nul.txt", "docs/aux.tar.gz", "prn", "nul .txt", "COM1", "com9.log",
                    "LPT1/x", "lpt0", "COM\u00B9", "conin$", "CONOUT$.txt", // devices, any case
                    "bin/app.", "docs./x", "name ", ".. /x", "...", "a. ",  // trailing dots and blanks
                    "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "tab\there"));

// Frees each libarchive entry through archive_entry_free when its EntryPtr goes out of scope.
struct EntryDeleter {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using EntryPtr = std::unique_ptr<archive_entry, EntryDeleter>;

// type takes one of libarchive's AE_IF* file types, and perm the permission bits; size defaults to
// 0 for folders and empty files.
EntryPtr makeEntry(const char *path, unsigned type, int perm, qint64 size = 0) {
    EntryPtr entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), path);
    archive_entry_set_filetype(entry.get(), type);
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(perm));
    archive_entry_set_size(entry.get(), size);
    return entry;
}

// The declared size is passed through unchanged, and 0755 marks a file executable while 0644 does
// not. A folder's trailing slash leaves no empty component.
TEST(CheckArchiveEntry, AcceptsPlainFilesAndFolders) {
    const EntryPtr program = makeEntry("bin/program", AE_IFREG, 0755, 1234);
    CheckedEntry checked = checkArchiveEntry(program.get());
    EXPECT_EQ(CheckedEntry::Kind::File, checked.kind);
    EXPECT_EQ((QStringList{QStringLiteral("bin"), QStringLiteral("program")}), checked.components);
    EXPECT_EQ(1234, checked.declaredSize);
    EXPECT_TRUE(checked.executable);

    const EntryPtr text = makeEntry("notes.txt", AE_IFREG, 0644, 0);
    checked = checkArchiveEntry(text.get());
    EXPECT_EQ(CheckedEntry::Kind::File, checked.kind);
    EXPECT_FALSE(checked.executable);

    const EntryPtr folder = makeEntry("docs/", AE_IFDIR, 0755);
    checked = checkArchiveEntry(folder.get());
    EXPECT_EQ(CheckedEntry::Kind::Directory, checked.kind);
    EXPECT_EQ(QStringList{QStringLiteral("docs")}, checked.components);
}

// A hard link is refused whether its target is absolute or relative, even though the entry's own
// type is a regular file. "./" has no name left once split, so it is refused although it is a
// regular file with 3 bytes.
TEST(CheckArchiveEntry, RefusesLinksSpecialFilesAndNamelessFiles) {
    EntryPtr hardLink = makeEntry("copy.so", AE_IFREG, 0644);
    archive_entry_set_hardlink(hardLink.get(), "/etc/shadow");
    EntryPtr relativeHardLink = makeEntry("copy2.so", AE_IFREG, 0644);
    archive_entry_set_hardlink(relativeHardLink.get(), "lib/original.so");
    EntryPtr symLink = makeEntry("escape", AE_IFLNK, 0777);
    archive_entry_set_symlink(symLink.get(), "/");
    const EntryPtr fifo = makeEntry("pipe", AE_IFIFO, 0644);
    const EntryPtr device = makeEntry("disk", AE_IFBLK, 0644);
    const EntryPtr character = makeEntry("tty", AE_IFCHR, 0644);
    const EntryPtr socket = makeEntry("socket", AE_IFSOCK, 0644);
    const EntryPtr nameless = makeEntry("./", AE_IFREG, 0644, 3);

    for (archive_entry *entry : {hardLink.get(), relativeHardLink.get(), symLink.get(), fifo.get(),
                                 device.get(), character.get(), socket.get(), nameless.get()}) {
        // Every refusal must carry a non-empty reason.
        const CheckedEntry checked = checkArchiveEntry(entry);
        EXPECT_EQ(CheckedEntry::Kind::Refused, checked.kind) << archive_entry_pathname(entry);
        EXPECT_FALSE(checked.reason.isEmpty());
    }
}

} // namespace
