// Unpacking several packages into one folder, side by side where their entries
// are disjoint: the folder, the order of the reached() calls and the failure
// found must be those of unpacking them one after another.
#include "package/unpack_archives.h"

#include "tests/support/archive_builder.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;

namespace {

QByteArray lines(const char *line, int repeat) {
    QByteArray bytes;
    for (int i = 0; i < repeat; ++i)
        bytes += QByteArray(line) + QByteArray::number(i) + '\n';
    return bytes;
}

/// The result of one unpackArchives() run into a fresh folder.
struct Unpacked {
    ArchivesOutcome outcome;
    std::vector<int> reached;
    Tree tree;
};

class UnpackArchives : public testing::Test {
  protected:
    /// Packs `tree` with the 7z command (`switches`) and returns the archive's path.
    QString pack(const Tree &tree, const QStringList &switches = {QStringLiteral("-m0=LZMA2")}) {
        const QString name = QStringLiteral("package%1").arg(packed_++);
        const QString source = dir_.filePath(name);
        const QString archive = dir_.filePath(name + QStringLiteral(".7z"));
        EXPECT_TRUE(makeTree(source, tree));
        QString log;
        EXPECT_TRUE(sevenZip(archive, source, switches, {QStringLiteral(".")}, &log)) << log.toStdString();
        return archive;
    }

    /// Unpacks `archives` into the same emptied folder each time, so error
    /// texts that name paths compare between runs.
    Unpacked unpack(const QStringList &archives, int parallel) {
        const QString destination = dir_.filePath(QStringLiteral("destination"));
        EXPECT_TRUE(QDir(destination).removeRecursively());
        EXPECT_TRUE(QDir().mkpath(destination));
        Unpacked result;
        result.outcome = unpackArchives(archives, QDir(destination), parallel,
                                        [&](int index) { result.reached.push_back(index); });
        result.tree = readTree(destination);
        return result;
    }

    ScopedTempDir dir_;
    int packed_ = 0;
};

TEST_F(UnpackArchives, DisjointPackagesSideBySideGiveTheTreeOfOneAfterAnother) {
    const Tree core{{QStringLiteral("core/libcore.so"), noise(600000, 1)},
                    {QStringLiteral("core/bin/tool"), lines("tool line ", 3000)}};
    const Tree text{{QStringLiteral("data/text.txt"), lines("some text of the product ", 40000)},
                    {QStringLiteral("data/empty.dat"), QByteArray()},
                    {QStringLiteral("readme.txt"), "read me\n"}};
    Tree many;
    for (int i = 0; i < 300; ++i)
        many[QStringLiteral("media/%1/item%2.bin").arg(i % 7).arg(i)] =
            noise(900 + i, static_cast<quint32>(i));
    const QStringList archives{pack(core), pack(text), pack(many)};

    Tree expected = core;
    expected.insert(text.begin(), text.end());
    expected.insert(many.begin(), many.end());
    for (const int parallel : {1, 2}) {
        SCOPED_TRACE(parallel);
        const Unpacked unpacked = unpack(archives, parallel);
        EXPECT_EQ(unpacked.outcome.failed, -1) << unpacked.outcome.error.toStdString();
        EXPECT_EQ(unpacked.reached, (std::vector<int>{0, 1, 2}));
        Tree files;
        for (const auto &entry : unpacked.tree) {
            if (!entry.first.endsWith(QLatin1Char('/')))
                files.insert(entry);
        }
        EXPECT_EQ(files, expected);
    }
}

// Where entries overlap, the order decides: the later package's file wins, and
// a file where a later package needs a folder fails that package, side by side
// or not.
TEST_F(UnpackArchives, OverlappingPackagesKeepTheOutcomeOfTheirOrder) {
    struct Case {
        const char *label;
        std::vector<Tree> packages;
        int failed;
        std::vector<int> reached;
        Tree files;
    };
    const QByteArray big = noise(400000, 3);
    const Case cases[] = {
        {"the later file wins",
         {{{QStringLiteral("readme.txt"), "first\n"}, {QStringLiteral("core/lib.so"), big}},
          {{QStringLiteral("readme.txt"), "second\n"}, {QStringLiteral("data/a.txt"), "a\n"}}},
         -1,
         {0, 1},
         {{QStringLiteral("readme.txt"), "second\n"},
          {QStringLiteral("core/lib.so"), big},
          {QStringLiteral("data/a.txt"), "a\n"}}},
        {"a file in the way of a later folder",
         {{{QStringLiteral("plugins"), "a file\n"}, {QStringLiteral("core/lib.so"), big}},
          {{QStringLiteral("plugins/one.so"), "plugin\n"}},
          {{QStringLiteral("data/a.txt"), "a\n"}}},
         1,
         {0, 1},
         {{QStringLiteral("plugins"), "a file\n"}, {QStringLiteral("core/lib.so"), big}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QStringList archives;
        for (const Tree &tree : c.packages)
            archives << pack(tree);
        const Unpacked inOrder = unpack(archives, 1);
        const Unpacked sideBySide = unpack(archives, 2);
        for (const Unpacked *unpacked : {&inOrder, &sideBySide}) {
            EXPECT_EQ(unpacked->outcome.failed, c.failed) << unpacked->outcome.error.toStdString();
            EXPECT_EQ(unpacked->reached, c.reached);
            Tree files;
            for (const auto &entry : unpacked->tree) {
                if (!entry.first.endsWith(QLatin1Char('/')))
                    files.insert(entry);
            }
            EXPECT_EQ(files, c.files);
        }
        EXPECT_EQ(sideBySide.outcome.error, inOrder.outcome.error);
    }
}

// One of two disjoint packages has damaged data, so the failure comes while
// both are being unpacked. The failure reported, the reached() calls and the
// damaged package's files are those of unpacking in order; a package after the
// damaged one may have written some whole files before it was stopped, but no
// file of it is cut short and no temporary file stays.
TEST_F(UnpackArchives, ADamagedPackageBesideAnotherFailsAsItWouldInOrder) {
    const Tree good{{QStringLiteral("good/text.txt"), lines("a line of the good package ", 60000)},
                    {QStringLiteral("good/noise.bin"), noise(300000, 4)}};
    const Tree damaged{{QStringLiteral("damaged/payload.bin"), noise(200000, 6)}};
    const QString goodArchive = pack(good);
    const QString damagedArchive = pack(damaged, {QStringLiteral("-m0=Copy")});
    QByteArray bytes = readFile(damagedArchive);
    // Stored data begins right after the 32-byte signature header.
    bytes[32 + 150000] = static_cast<char>(bytes.at(32 + 150000) ^ 0x5a);
    ASSERT_TRUE(writeFile(damagedArchive, bytes));

    struct Case {
        const char *label;
        QStringList archives;
        int failed;
        std::vector<int> reached;
    };
    const Case cases[] = {
        {"damaged second", {goodArchive, damagedArchive}, 1, {0, 1}},
        {"damaged first", {damagedArchive, goodArchive}, 0, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Unpacked inOrder = unpack(c.archives, 1);
        const Unpacked sideBySide = unpack(c.archives, 2);
        for (const Unpacked *unpacked : {&inOrder, &sideBySide}) {
            EXPECT_EQ(unpacked->outcome.failed, c.failed);
            EXPECT_FALSE(unpacked->outcome.error.isEmpty());
            EXPECT_EQ(unpacked->reached, c.reached);
            EXPECT_EQ(unpacked->tree.count(QStringLiteral("damaged/payload.bin")), 0u);
            for (const auto &entry : unpacked->tree) {
                EXPECT_FALSE(entry.first.endsWith(QLatin1String(".wrenkit-new")))
                    << entry.first.toStdString();
                if (entry.first.endsWith(QLatin1Char('/')))
                    continue;
                const auto original = good.find(entry.first);
                if (original == good.end())
                    ADD_FAILURE() << "unexpected file " << entry.first.toStdString();
                else
                    EXPECT_EQ(entry.second, original->second) << entry.first.toStdString();
            }
        }
        EXPECT_EQ(sideBySide.outcome.error, inOrder.outcome.error);
        if (c.failed == 1) {
            EXPECT_EQ(sideBySide.tree, inOrder.tree);
        }
    }
}

} // namespace
