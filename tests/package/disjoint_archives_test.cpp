// Which sets of archives may unpack side by side: only those where no entry of
// one can replace, block or be blocked by an entry of another.
#include "package/disjoint_archives.h"

#include "tests/support/archive_builder.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;

namespace {

// A regular file entry whose content names its own path, so no two files carry the same bytes.
RawEntry file(const QString &path) {
    RawEntry entry;
    entry.path = path;
    entry.data = "bytes of " + path.toUtf8();
    return entry;
}

// A directory entry with mode 0755 and no data, for the cases where a folder meets a file or
// another folder.
RawEntry folder(const QString &path) {
    RawEntry entry;
    entry.path = path;
    entry.type = RawEntry::Type::Directory;
    entry.permissions = 0755;
    return entry;
}

// "Files side by side in a shared folder" and "one folder entry in both" are disjoint, since a
// folder may be shared. A path repeated inside one archive is also disjoint, since only clashes
// between archives count. Names are compared without regard to case, non-ASCII letters included,
// and the first-and-third case shows every pair is compared, not only neighbours.
TEST(DisjointArchives, OnlyArchivesWhoseFilesTouchNoPathOfAnotherAreDisjoint) {
    struct Case {
        const char *label;
        std::vector<QList<RawEntry>> archives;
        bool disjoint;
    };
    const Case cases[] = {
        {"own top-level folders", {{file("core/lib.so"), file("core/bin/tool")}, {file("data/a.txt")}}, true},
        {"files side by side in a shared folder",
         {{file("lib/a.so")}, {file("lib/b.so"), folder("lib")}},
         true},
        {"one folder entry in both", {{folder("docs"), file("docs/a")}, {folder("docs")}}, true},
        {"a single archive", {{file("readme.txt"), file("readme.txt")}}, true},
        {"the same file",
         {{file("core/x"), file("readme.txt")}, {file("data/y"), file("readme.txt")}},
         false},
        {"the same file in another case", {{file("Docs/Readme.txt")}, {file("docs/README.TXT")}}, false},
        {"non-ASCII names in another case",
         {{file(QStringLiteral("\u00c4rger.txt"))}, {file(QStringLiteral("\u00e4rger.txt"))}},
         false},
        {"a file where another has a folder", {{file("data")}, {file("data/x")}}, false},
        {"a folder where another has a file", {{file("data/x")}, {file("data")}}, false},
        {"a folder entry where another has a file", {{folder("plugins")}, {file("plugins")}}, false},
        {"a clash between the first and the third",
         {{file("a/1")}, {file("b/2")}, {file("c/3"), file("a/1")}},
         false},
        {"an entry the unpacker refuses", {{file("fine")}, {file("../escaped")}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScopedTempDir dir;
        QStringList files;
        for (const QList<RawEntry> &entries : c.archives) {
            // Each archive is named by the count before it is added: 0.7z, 1.7z and so on, one
            // file per archive.
            files << dir.filePath(QStringLiteral("%1.7z").arg(files.size()));
            QString error;
            ASSERT_TRUE(writeRawArchive(files.last(), entries, &error)) << error.toStdString();
        }
        // The paths reach archivesAreDisjoint in the order the case lists its archives.
        EXPECT_EQ(archivesAreDisjoint(files), c.disjoint);
    }
}

TEST(DisjointArchives, AnArchiveThatCannotBeListedIsNotDisjoint) {
    ScopedTempDir dir;
    const QString good = dir.filePath(QStringLiteral("good.7z"));
    ASSERT_TRUE(writeRawArchive(good, {file("a/1")}));
    const QString garbage = dir.filePath(QStringLiteral("garbage.7z"));
    ASSERT_TRUE(writeFile(garbage, "not an archive at all"));

    // One good archive alone is disjoint, but adding one that cannot be read, or one that does not
    // exist, makes the set not disjoint: an archive that cannot be listed counts as a clash.
    EXPECT_TRUE(archivesAreDisjoint({good}));
    EXPECT_FALSE(archivesAreDisjoint({good, garbage}));
    EXPECT_FALSE(archivesAreDisjoint({good, dir.filePath(QStringLiteral("missing.7z"))}));
}

} // namespace
