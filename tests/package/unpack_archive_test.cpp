// Unpacking real 7z archives: archives made by the 7z command for every coder
// and layout a package may use, hostile archives written entry by entry with
// libarchive, damaged archives, a running program in the way, and a disk that
// fills up.
#include "package/unpack_archive.h"

#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/small_tmpfs.h"
#include "tests/support/running_program.h"
#include "tests/support/sandbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

using namespace testsupport;

namespace {

// Opens the archive file and unpacks it with the given limits. A file that cannot be opened is a
// test failure of its own, so a caller expecting false cannot pass just because the file was
// missing.
bool unpackFile(const QString &archivePath, const QString &destination, QString *error,
                const UnpackLimits &limits = UnpackLimits()) {
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << archivePath.toStdString();
        return false;
    }
    return unpackArchive(file, QDir(destination), error, limits);
}

// Lists each path with its size, one per line, for failure messages; folders show as 0 bytes.
std::string describe(const Tree &tree) {
    std::string text;
    for (const auto &item : tree)
        text += item.first.toStdString() + " (" + std::to_string(item.second.size()) + " bytes)\n";
    return text;
}

// Numbers each repeated line so the text compresses well without being uniform; text("depth ", 2)
// is "depth 0\ndepth 1\n".
QByteArray text(const char *line, int repeat) {
    QByteArray bytes;
    for (int i = 0; i < repeat; ++i)
        bytes += QByteArray(line) + QByteArray::number(i) + '\n';
    return bytes;
}

// --- Source trees the 7z command packs ---------------------------------------

Tree smallTree() {
    // Keys ending in '/' are folders. The tree mixes compressible text, noise, nested folders and
    // an empty folder.
    return {{QStringLiteral("readme.txt"), text("Quorvia readme line ", 50)},
            {QStringLiteral("bin/app"), noise(150000, 1)},
            {QStringLiteral("bin/libcore.so"), noise(70000, 2) + text("symbol table ", 2000)},
            {QStringLiteral("docs/guide/intro.txt"), text("introduction ", 20)},
            {QStringLiteral("docs/empty-folder/"), {}}};
}

/// The small tree packed with LZMA2 inside `temp`; empty when 7z could not make it.
QByteArray smallTreeArchive(const ScopedTempDir &temp) {
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString archivePath = temp.filePath(QStringLiteral("small.7z"));
    // Returning an empty array instead of failing here lets each caller assert on the result.
    if (!makeTree(source, smallTree()) || !sevenZip(archivePath, source, {QStringLiteral("-m0=LZMA2")}))
        return QByteArray();
    return readFile(archivePath);
}

Tree manyFilesTree() {
    Tree tree;
    // 240 files spread over 12 folders: item i goes to set(i % 12), so item13 lands in set1. Each
    // file starts with the same 30 lines and ends with 100 + i bytes of its own, which gives solid
    // compression repeats across files.
    for (int i = 0; i < 240; ++i) {
        const QString path = QStringLiteral("data/set%1/item%2.txt").arg(i % 12).arg(i);
        tree[path] = text("shared record ", 30) + noise(100 + i, static_cast<quint32>(i));
    }
    return tree;
}

Tree executableTree() {
    // Built from RunningProgram::programBytes(), so the BCJ case has executable code for its
    // filter to work on.
    Tree tree{{QStringLiteral("bin/program"), RunningProgram::programBytes()},
              {QStringLiteral("lib/libplugin.so"), RunningProgram::programBytes() + noise(5000, 9)},
              {QStringLiteral("share/notes.txt"), text("notes ", 10)}};
    return tree;
}

Tree emptyFilesTree() {
    // Zero-length files at the root and in a folder, beside a file with content and an empty
    // folder.
    return {{QStringLiteral("empty.txt"), {}},
            {QStringLiteral("config/also-empty.ini"), {}},
            {QStringLiteral("config/full.ini"), "[section]\nkey=value\n"},
            {QStringLiteral("cache/"), {}}};
}

Tree nestedTree() {
    Tree tree;
    QString path;
    // path grows by one level per pass, so level d holds a file of d + 1 lines. After the loop it
    // is twelve levels deep and gets an empty leaf folder.
    for (int depth = 0; depth < 12; ++depth) {
        path += QStringLiteral("level%1/").arg(depth);
        tree[path + QStringLiteral("file.txt")] = text("depth ", depth + 1);
    }
    tree[path + QStringLiteral("leaf/")] = {};
    // A chain of folders with no file anywhere below it.
    tree[QStringLiteral("side/branch/")] = {};
    return tree;
}

Tree filesOnlyTree() {
    // Used with filesOnly, so the folders a/b/c and x/y exist only as parts of file paths.
    return {{QStringLiteral("a/b/c/deep.txt"), "deep"},
            {QStringLiteral("a/other.txt"), "other"},
            {QStringLiteral("x/y/z.bin"), noise(3000, 4)}};
}

Tree unicodeTree() {
    // Non-ASCII names, spaces and quotes in paths.
    return {{QStringLiteral("données/ファイル.txt"), "unicode content"},
            {QStringLiteral("Ünïcødé/пример файла.txt"), text("строка ", 5)},
            {QStringLiteral("spaces and 'quotes'/a b.txt"), "spaces"}};
}

Tree largeTree() {
    // 8 MiB in all, so with a 2 MB solid block the archive holds several blocks.
    return {{QStringLiteral("big/noise.bin"), noise(3 * 1024 * 1024, 7)},
            {QStringLiteral("big/zeros.bin"), QByteArray(5 * 1024 * 1024, '\0')},
            {QStringLiteral("small.txt"), "after the big ones"}};
}

QStringList filesOf(const Tree &tree) {
    // Drops the folder keys and keeps only the paths of files.
    QStringList files;
    for (const auto &item : tree) {
        if (!item.first.endsWith(QLatin1Char('/')))
            files << item.first;
    }
    return files;
}

// One 7z fixture: the switches given to the 7z command and the function that builds the source
// tree.
struct SevenZipCase {
    const char *name;
    QStringList switches;
    Tree (*tree)();
    bool filesOnly; // list the files themselves, so the archive has no folder entries
};

// Makes gtest print the case by its name rather than dump its fields.
void PrintTo(const SevenZipCase &param, std::ostream *os) {
    *os << param.name;
}

class UnpackSevenZip : public testing::TestWithParam<SevenZipCase> {};

TEST_P(UnpackSevenZip, UnpacksByteExactWithExecutableBits) {
    // Packs the tree with the case's switches, unpacks it, and compares the bytes and the
    // executable bits file by file.
    const SevenZipCase &param = GetParam();
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString destination = temp.filePath(QStringLiteral("destination"));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    const Tree tree = param.tree();
    ASSERT_TRUE(makeTree(source, tree));
    // Only files under bin/ become executable, so the check at the end covers both kinds of file.
    for (const QString &file : filesOf(tree)) {
        if (file.startsWith(QLatin1String("bin/")))
            QFile::setPermissions(QDir(source).filePath(file),
                                  QFile::permissions(QDir(source).filePath(file)) | QFileDevice::ExeOwner |
                                      QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    QString log;
    // With filesOnly the 7z command gets each file path; otherwise "." packs the whole source
    // folder with its folder entries.
    ASSERT_TRUE(sevenZip(archivePath, source, param.switches,
                         param.filesOnly ? filesOf(tree) : QStringList{QStringLiteral(".")}, &log))
        << log.toStdString();
    // The destination is made beforehand, because unpackArchive refuses a missing one.
    ASSERT_TRUE(QDir().mkpath(destination));

    QString error;
    ASSERT_TRUE(unpackFile(archivePath, destination, &error)) << error.toStdString();

    // The expectation is read back from disk rather than taken from the tree, so the folders that
    // makeTree created for nested paths are compared as well.
    const Tree expected = readTree(source);
    const Tree actual = readTree(destination);
    EXPECT_EQ(expected, actual) << "expected:\n" << describe(expected) << "actual:\n" << describe(actual);
    // Executable bits must survive too, not just the bytes.
    for (const QString &file : filesOf(tree)) {
        EXPECT_EQ(QFileInfo(QDir(source).filePath(file)).isExecutable(),
                  QFileInfo(QDir(destination).filePath(file)).isExecutable())
            << file.toStdString();
    }
}

// Covers the LZMA, LZMA2, PPMd, BZip2 and Copy coders, the BCJ filter, solid and per-file blocks,
// several blocks, and each tree shape above. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnpackSevenZip,
    testing::Values(
        SevenZipCase{"Lzma", {QStringLiteral("-m0=LZMA")}, smallTree, false},
        SevenZipCase{"Lzma2", {QStringLiteral("-m0=LZMA2")}, smallTree, false},
        SevenZipCase{
            "SolidManyFiles", {QStringLiteral("-m0=LZMA2"), QStringLiteral("-ms=on")}, manyFilesTree, false},
        SevenZipCase{"OneBlockPerFile",
                     {QStringLiteral("-m0=LZMA2"), QStringLiteral("-ms=off")},
                     manyFilesTree,
                     false},
        SevenZipCase{
            "BcjFilter", {QStringLiteral("-m0=LZMA"), QStringLiteral("-mf=BCJ")}, executableTree, false},
        SevenZipCase{"EmptyFiles", {}, emptyFilesTree, false},
        SevenZipCase{"NestedFolders", {}, nestedTree, false},
        SevenZipCase{"FilesWithoutFolderEntries", {}, filesOnlyTree, true},
        SevenZipCase{"UnicodeNames", {}, unicodeTree, false},
        SevenZipCase{
            "LargeFilesSeveralBlocks", {QStringLiteral("-mx=1"), QStringLiteral("-ms=2m")}, largeTree, false},
        SevenZipCase{"Stored", {QStringLiteral("-m0=Copy")}, smallTree, false},
        SevenZipCase{"Ppmd", {QStringLiteral("-m0=PPMd")}, smallTree, false},
        SevenZipCase{"Bzip2", {QStringLiteral("-m0=BZip2")}, smallTree, false}),
    [](const testing::TestParamInfo<SevenZipCase> &info) { return std::string(info.param.name); });

// --- Devices -----------------------------------------------------------------

TEST(UnpackArchive, ReadsFromAnySeekableDeviceStartingAtItsPosition) {
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    ASSERT_TRUE(makeTree(source, smallTree()));
    ASSERT_TRUE(sevenZip(archivePath, source, {}));

    // The archive sits after unrelated bytes in memory, as in a larger container.
    QByteArray bytes = noise(4099, 3) + readFile(archivePath);
    // Seeking past the 4099-byte prefix makes the archive start at the device's current position
    // rather than at byte 0.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(4099));
    const QString destination = temp.filePath(QStringLiteral("destination"));
    ASSERT_TRUE(QDir().mkpath(destination));
    QString error;
    EXPECT_TRUE(unpackArchive(buffer, QDir(destination), &error)) << error.toStdString();
    // unpackArchive leaves the caller's device open.
    EXPECT_TRUE(buffer.isOpen());
    EXPECT_EQ(readTree(source), readTree(destination));
}

/// A buffer that raises a stop flag once more than `after` bytes were read
/// from it in all, as another thread would while a file is half written.
class StoppingBuffer : public QBuffer {
  public:
    StoppingBuffer(QByteArray *bytes, qint64 after, std::atomic<bool> *stop)
        : QBuffer(bytes), after_(after), stop_(stop) {}

  protected:
    // Adds each read to a running count, and qMax keeps a -1 error return from lowering it. With
    // after = 0, the first non-empty read raises the flag.
    qint64 readData(char *data, qint64 size) override {
        const qint64 got = QBuffer::readData(data, size);
        read_ += qMax<qint64>(got, 0);
        if (read_ > after_)
            *stop_ = true;
        return got;
    }

  private:
    qint64 after_;
    qint64 read_ = 0;
    std::atomic<bool> *stop_;
};

TEST(UnpackArchive, AStopEndsUnpackingAndRemovesTheFileBeingWritten) {
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    // The small file sorts first and the 3 MiB payload second. Copy stores the bytes as they are,
    // so a stop after 1 MiB read lands inside the payload.
    ASSERT_TRUE(makeTree(source, {{QStringLiteral("a-first.txt"), "first\n"},
                                  {QStringLiteral("b-payload.bin"), noise(3 * 1024 * 1024, 8)}}));
    ASSERT_TRUE(sevenZip(archivePath, source, {QStringLiteral("-m0=Copy")}));
    QByteArray bytes = readFile(archivePath);

    // after = 0 raises the flag on the very first read; 1 MiB raises it half-way through the
    // payload.
    for (const qint64 after : {qint64(0), qint64(1024 * 1024)}) {
        SCOPED_TRACE(after);
        const QString destination = temp.filePath(QStringLiteral("destination%1").arg(after));
        ASSERT_TRUE(QDir().mkpath(destination));
        std::atomic<bool> stop(false);
        StoppingBuffer device(&bytes, after, &stop);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QString error;

        // The stop flag is the last argument, and the device sets it from inside its own reads.
        EXPECT_FALSE(unpackArchive(device, QDir(destination), &error, UnpackLimits(), &stop));

        // Confirms that the buffer did raise the flag, so the failure comes from the stop.
        EXPECT_TRUE(stop);
        EXPECT_FALSE(error.isEmpty());
        // Whatever was whole stays; the payload, stopped half-way, is gone
        // with its temporary file.
        const Tree left = readTree(destination);
        // Either nothing or only the first file may remain.
        for (const auto &entry : left)
            EXPECT_EQ(entry.first, QStringLiteral("a-first.txt")) << describe(left);
    }
}

TEST(UnpackArchive, RefusesUnusableDeviceOrDestination) {
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    ASSERT_TRUE(makeTree(source, smallTree()));
    ASSERT_TRUE(sevenZip(archivePath, source, {}));

    // Never opened, so it cannot serve as a device.
    QFile closed(archivePath);
    QString error;
    EXPECT_FALSE(unpackArchive(closed, QDir(temp.path()), &error));
    EXPECT_FALSE(error.isEmpty());

    QFile file(archivePath);
    // A working archive, to show that the missing folder alone causes the refusal.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString missing = temp.filePath(QStringLiteral("no-such-folder"));
    // A missing destination is refused, not created.
    EXPECT_FALSE(unpackArchive(file, QDir(missing), &error));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// --- Hostile archives ----------------------------------------------------------

struct HostileCase {
    const char *name;
    // Entries for an archive unpacked into <root>/destination; <root>/outside must stay empty.
    QList<RawEntry> (*entries)(const QString &root);
};

void PrintTo(const HostileCase &param, std::ostream *os) {
    *os << param.name;
}

class UnpackHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(UnpackHostile, RefusesTheArchiveBeforeWritingAnything) {
    ScopedTempDir temp;
    const QString destination = temp.filePath(QStringLiteral("destination"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(destination));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString archivePath = temp.filePath(QStringLiteral("hostile.7z"));
    QString error;
    // writeRawArchive writes each entry with its path, type and link target as given. The root
    // lets entries aim at the real outside folder.
    ASSERT_TRUE(writeRawArchive(archivePath, GetParam().entries(temp.path()), &error)) << error.toStdString();

    EXPECT_FALSE(unpackFile(archivePath, destination, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readTree(outside).empty()) << describe(readTree(outside));
    // The harmless entries are refused too: nothing of a hostile package lands.
    EXPECT_TRUE(readTree(destination).empty()) << describe(readTree(destination));
    // The temporary root, one level above the destination, must not gain the file either.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("evil.txt"))));
}

// A regular file entry whose data defaults to "evil".
RawEntry file(const QString &path, const QByteArray &data = "evil") {
    RawEntry entry;
    entry.path = path;
    entry.data = data;
    return entry;
}

// A symbolic link entry that points at target.
RawEntry link(const QString &path, const QString &target) {
    RawEntry entry;
    entry.path = path;
    entry.type = RawEntry::Type::Symlink;
    entry.linkTarget = target;
    return entry;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, UnpackHostile,
    testing::Values(HostileCase{"ParentStep",
                                [](const QString &) {
                                    // The harmless entry comes first, so an unpacker that refused
                                    // only when it met the bad entry would already have written
                                    // it.
                                    return QList<RawEntry>{file(QStringLiteral("good.txt"), "good"),
                                                           file(QStringLiteral("../outside/evil.txt"))};
                                }},
                    HostileCase{"ParentStepsAfterFolders",
                                [](const QString &) {
                                    // Two steps into a/b and then three up ends one level above
                                    // the destination.
                                    return QList<RawEntry>{
                                        file(QStringLiteral("a/b/../../../outside/evil.txt"))};
                                }},
                    HostileCase{"BackslashParentSteps",
                                [](const QString &) {
                                    // The same escape, with backslashes as separators.
                                    return QList<RawEntry>{file(QStringLiteral("..\\outside\\evil.txt"))};
                                }},
                    HostileCase{"AbsolutePath",
                                [](const QString &root) {
                                    return QList<RawEntry>{file(QStringLiteral("good.txt"), "good"),
                                                           file(root + QStringLiteral("/outside/evil.txt"))};
                                }},
                    HostileCase{"SymlinkOutThenFileThroughIt",
                                [](const QString &root) {
                                    // The link alone writes nothing outside; the file after it
                                    // would land in outside through the link.
                                    return QList<RawEntry>{
                                        link(QStringLiteral("escape"), root + QStringLiteral("/outside")),
                                        file(QStringLiteral("escape/evil.txt"))};
                                }},
                    HostileCase{"RelativeSymlinkOut",
                                [](const QString &) {
                                    // The link points out, but no entry uses it; it is refused all
                                    // the same.
                                    return QList<RawEntry>{
                                        file(QStringLiteral("good.txt"), "good"),
                                        link(QStringLiteral("up"), QStringLiteral("../outside"))};
                                }},
                    HostileCase{"NamedPipe",
                                [](const QString &) {
                                    // A named pipe escapes nowhere, yet its type alone fails the
                                    // archive.
                                    RawEntry pipe;
                                    pipe.path = QStringLiteral("pipe");
                                    pipe.type = RawEntry::Type::Fifo;
                                    return QList<RawEntry>{file(QStringLiteral("good.txt"), "good"), pipe};
                                }}),
    [](const testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST(UnpackArchive, RefusesSymlinkStoredBySevenZip) {
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    const QString destination = temp.filePath(QStringLiteral("destination"));
    ASSERT_TRUE(makeTree(source, {{QStringLiteral("good.txt"), "good"}}));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(destination));
    // QFile::link makes source/escape a symbolic link to outside, and -snl has the 7z command
    // store it as a link rather than follow it.
    ASSERT_TRUE(QFile::link(outside, QDir(source).filePath(QStringLiteral("escape"))));
    const QString archivePath = temp.filePath(QStringLiteral("links.7z"));
    QString log;
    ASSERT_TRUE(sevenZip(archivePath, source, {QStringLiteral("-snl")}, {QStringLiteral(".")}, &log))
        << log.toStdString();

    QString error;
    EXPECT_FALSE(unpackFile(archivePath, destination, &error));
    EXPECT_TRUE(error.contains(QLatin1String("link"))) << error.toStdString();
    EXPECT_TRUE(readTree(destination).empty()) << describe(readTree(destination));
}

// A destination already holding a symbolic link (left by anything but us) must
// not let an ordinary entry write through it.
struct PlantedLinkCase {
    const char *name;
    const char *linkName;   // inside the destination
    const char *linkTarget; // relative to the temporary root
    const char *entryPath;  // an ordinary archive entry
};

void PrintTo(const PlantedLinkCase &param, std::ostream *os) {
    *os << param.name;
}

class UnpackThroughPlantedLink : public testing::TestWithParam<PlantedLinkCase> {};

TEST_P(UnpackThroughPlantedLink, NeverWritesOutside) {
    const PlantedLinkCase &param = GetParam();
    ScopedTempDir temp;
    const QString destination = temp.filePath(QStringLiteral("destination"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(makeTree(outside, {{QStringLiteral("precious.txt"), "precious"}}));
    ASSERT_TRUE(QDir().mkpath(destination));
    // The link is planted in the destination before unpacking, pointing at a path under the
    // temporary root.
    ASSERT_TRUE(QFile::link(temp.filePath(QString::fromLatin1(param.linkTarget)),
                            QDir(destination).filePath(QString::fromLatin1(param.linkName))));
    const QString archivePath = temp.filePath(QStringLiteral("plain.7z"));
    QString error;
    ASSERT_TRUE(
        writeRawArchive(archivePath, {file(QString::fromLatin1(param.entryPath), "overwritten")}, &error));

    EXPECT_FALSE(unpackFile(archivePath, destination, &error));
    // The refusal names the symbolic link found in the destination.
    EXPECT_TRUE(error.contains(QLatin1String("symbolic link"))) << error.toStdString();
    const Tree expectedOutside{{QStringLiteral("precious.txt"), "precious"}};
    // outside keeps exactly its one file, with its old content.
    EXPECT_EQ(expectedOutside, readTree(outside)) << describe(readTree(outside));
}

INSTANTIATE_TEST_SUITE_P(
    Links, UnpackThroughPlantedLink,
    testing::Values(PlantedLinkCase{"FolderLink", "lib", "outside", "lib/evil.txt"},
                    PlantedLinkCase{"DanglingFolderLink", "lib", "outside/missing", "lib/sub/evil.txt"},
                    PlantedLinkCase{"FileLink", "config.ini", "outside/precious.txt", "config.ini"}),
    [](const testing::TestParamInfo<PlantedLinkCase> &info) { return std::string(info.param.name); });

// --- Damaged archives ----------------------------------------------------------

TEST(UnpackArchive, FailsOnBytesThatAreNoArchive) {
    ScopedTempDir temp;
    const QString archivePath = temp.filePath(QStringLiteral("garbage.7z"));
    // Noise in place of an archive must fail with a message.
    ASSERT_TRUE(writeFile(archivePath, noise(10000, 5)));
    QString error;
    EXPECT_FALSE(unpackFile(archivePath, temp.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UnpackArchive, FailsOnTruncatedArchives) {
    ScopedTempDir temp;
    const QByteArray whole = smallTreeArchive(temp);
    ASSERT_FALSE(whole.isEmpty());

    // 0 is an empty file, 6 keeps just the signature, and 32 keeps the start record alone. The
    // last three cut into the end of the file, where the table of contents lies.
    for (const int length : {0, 6, 32, whole.size() / 2, whole.size() - 40, whole.size() - 1}) {
        SCOPED_TRACE(length);
        const QString cut = temp.filePath(QStringLiteral("cut-%1.7z").arg(length));
        ASSERT_TRUE(writeFile(cut, whole.left(length)));
        const QString destination = temp.filePath(QStringLiteral("out-%1").arg(length));
        ASSERT_TRUE(QDir().mkpath(destination));
        QString error;
        EXPECT_FALSE(unpackFile(cut, destination, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// The start record says where the table of contents lies. One that points past
// the file's end is refused before libarchive reads it, because libarchive sizes
// its buffers by the declared numbers first: a few hundred bytes would make it
// ask for gigabytes.
TEST(UnpackArchive, RefusesATableOfContentsBeyondTheEnd) {
    ScopedTempDir temp;
    const QByteArray whole = smallTreeArchive(temp);
    ASSERT_FALSE(whole.isEmpty());
    // Reads the 8 bytes starting at position at as a little-endian number: bytes 01 02 00 00 00 00
    // 00 00 give 0x0201.
    const auto field = [&](int at) {
        quint64 value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(whole[at + i]);
        return value;
    };
    // Bytes 12 and 20 of the start record hold the table's offset and size.
    const quint64 offset = field(12);
    const quint64 size = field(20);

    struct Case {
        const char *what;
        quint64 offset;
        quint64 size;
    };
    // The last case makes offset + size equal 2^64 + 1, which wraps to 1 in 64 bits, so a sum
    // checked in 64 bits sees only 1.
    const Case cases[] = {
        {"size one byte too many", offset, size + 1},
        {"size of four gigabytes", offset, 0x100100000ULL},
        {"offset past the end", offset + size + 1, size},
        {"offset and size that wrap around", offset, ~quint64(0) - offset + 2},
    };
    for (const Case &bad : cases) {
        SCOPED_TRACE(bad.what);
        QByteArray bytes = whole;
        // Writes both fields back little-endian, lowest byte first.
        for (int i = 0; i < 8; ++i) {
            bytes[12 + i] = static_cast<char>(bad.offset >> (8 * i));
            bytes[20 + i] = static_cast<char>(bad.size >> (8 * i));
        }
        const QString path = temp.filePath(QStringLiteral("bad.7z"));
        ASSERT_TRUE(writeFile(path, bytes));
        const QString destination = temp.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(destination));
        QString error;
        EXPECT_FALSE(unpackFile(path, destination, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("table of contents"))) << error.toStdString();
        // The archive is refused before anything is written.
        EXPECT_TRUE(QDir(destination).isEmpty());
    }
}

// Damaged packed data behind an intact header: the entry cannot be decoded or its
// CRC does not match. The package fails and the damaged file is not left behind.
TEST(UnpackArchive, FailsOnDamagedDataAndRemovesTheDamagedFile) {
    // Copy has no decoding step, so it can only show a CRC mismatch; the LZMA coders may also fail
    // to decode.
    for (const QString &method :
         {QStringLiteral("-m0=Copy"), QStringLiteral("-m0=LZMA"), QStringLiteral("-m0=LZMA2")}) {
        SCOPED_TRACE(method.toStdString());
        ScopedTempDir temp;
        const QString source = temp.filePath(QStringLiteral("source"));
        const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
        ASSERT_TRUE(makeTree(source, {{QStringLiteral("payload.bin"), noise(200000, 6)}}));
        ASSERT_TRUE(sevenZip(archivePath, source, {method}));
        QByteArray bytes = readFile(archivePath);
        // Packed streams begin right after the 32-byte signature header.
        bytes[32 + 150000] = static_cast<char>(bytes.at(32 + 150000) ^ 0x5a);
        ASSERT_TRUE(writeFile(archivePath, bytes));
        const QString destination = temp.filePath(QStringLiteral("destination"));
        ASSERT_TRUE(QDir().mkpath(destination));

        QString error;
        EXPECT_FALSE(unpackFile(archivePath, destination, &error));
        EXPECT_FALSE(error.isEmpty());
        // A partly written or mismatched file is removed, not left in place.
        EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("payload.bin"))));
    }
}

// --- Limits --------------------------------------------------------------------

TEST(UnpackArchive, DeclaredTotalAboveTheLimitIsRefusedBeforeWriting) {
    ScopedTempDir temp;
    const QString source = temp.filePath(QStringLiteral("source"));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    // Two files of 600 bytes declare 1200 bytes in all.
    ASSERT_TRUE(makeTree(
        source, {{QStringLiteral("a.bin"), noise(600, 1)}, {QStringLiteral("b.bin"), noise(600, 2)}}));
    ASSERT_TRUE(sevenZip(archivePath, source, {}));

    UnpackLimits limits;
    // 1199 is one byte under the total and is refused with nothing written; 1200 fits, so the
    // limit is inclusive.
    limits.maxTotalBytes = 1199;
    const QString refused = temp.filePath(QStringLiteral("refused"));
    ASSERT_TRUE(QDir().mkpath(refused));
    QString error;
    EXPECT_FALSE(unpackFile(archivePath, refused, &error, limits));
    EXPECT_TRUE(readTree(refused).empty()) << describe(readTree(refused));

    limits.maxTotalBytes = 1200;
    const QString fits = temp.filePath(QStringLiteral("fits"));
    ASSERT_TRUE(QDir().mkpath(fits));
    EXPECT_TRUE(unpackFile(archivePath, fits, &error, limits)) << error.toStdString();
    EXPECT_EQ(readTree(source), readTree(fits));
}

// --- Targets that resist -------------------------------------------------------

struct LockedCase {
    const char *name;
    const char *target;    // a running program's file inside the destination
    const char *leftAlone; // a folder with content beside it, or empty
};

void PrintTo(const LockedCase &param, std::ostream *os) {
    *os << param.name;
}

class UnpackOverRunningProgram : public testing::TestWithParam<LockedCase> {};

// The new build is put in place under the running program's feet without
// writing into the file it runs from: the program goes on, the name shows the
// new bytes, and nothing is left beside them.
TEST_P(UnpackOverRunningProgram, PutsTheNewFileInPlaceAndLeavesTheProgramRunning) {
    const LockedCase &param = GetParam();
    ScopedTempDir temp;
    const QString destination = temp.filePath(QStringLiteral("destination"));
    const QString target = QDir(destination).filePath(QString::fromLatin1(param.target));
    // RunningProgram starts a process from the target path inside the destination.
    RunningProgram program(target);
    ASSERT_TRUE(program.running()) << program.errorString().toStdString();
    QFile probe(target);
    // The kernel refuses to open a running executable for writing, and this is the resistance the
    // unpacker must work around.
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the running program's file should refuse writing";
    const QString leftAlone = QString::fromLatin1(param.leftAlone);
    if (!leftAlone.isEmpty()) {
        ASSERT_TRUE(writeFile(QDir(destination).filePath(leftAlone + QStringLiteral("/keep.txt")), "keep"));
    }

    const QString source = temp.filePath(QStringLiteral("source"));
    ASSERT_TRUE(makeTree(source, {{QStringLiteral("a.txt"), "first"},
                                  {QString::fromLatin1(param.target), "new build"},
                                  {QStringLiteral("bin/other.txt"), "other"},
                                  {QStringLiteral("z.txt"), "last"}}));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    // A solid archive puts the target between the other files in one block.
    ASSERT_TRUE(sevenZip(archivePath, source, {QStringLiteral("-ms=on")}));

    QString error;
    EXPECT_TRUE(unpackFile(archivePath, destination, &error)) << error.toStdString();
    // The name now shows the new bytes while the process keeps running from the old file.
    EXPECT_EQ(QByteArray("new build"), readFile(target));
    EXPECT_TRUE(program.running());
    Tree expected = {{QStringLiteral("a.txt"), "first"},
                     {QStringLiteral("bin/"), QByteArray()},
                     {QString::fromLatin1(param.target), "new build"},
                     {QStringLiteral("bin/other.txt"), "other"},
                     {QStringLiteral("z.txt"), "last"}};
    if (!leftAlone.isEmpty()) {
        expected[leftAlone + QLatin1Char('/')] = QByteArray();
        expected[leftAlone + QStringLiteral("/keep.txt")] = "keep";
    }
    // An exact match means that no temporary or old copy remains beside the target.
    EXPECT_EQ(expected, readTree(destination));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnpackOverRunningProgram,
    testing::Values(LockedCase{"WithSuffix", "bin/runner.so", ""},
                    LockedCase{"WithoutSuffix", "bin/runner", ""},
                    LockedCase{"FolderUnderTheDoubledName", "bin/runner.so", "bin/runner.soso"}),
    [](const testing::TestParamInfo<LockedCase> &info) { return std::string(info.param.name); });

// A new file that cannot be created is a failed write, not a locked file to step
// around: the package would otherwise be recorded without it.
TEST(UnpackArchive, FileThatCannotBeCreatedFailsTheArchive) {
    ScopedTempDir temp;
    const QString destination = temp.filePath(QStringLiteral("destination"));
    const QString sealed = QDir(destination).filePath(QStringLiteral("sealed"));
    ASSERT_TRUE(QDir().mkpath(sealed));
    // chattr +i makes the folder immutable, so creating sealed/new.txt must fail.
    const ChildResult seal = runChild(QStringLiteral("chattr"), {QStringLiteral("+i"), sealed});
    if (seal.exitCode != 0)
        GTEST_SKIP() << "an immutable folder needs root and a file system with attributes: "
                     << seal.err.toStdString();
    // Declared after temp, so it is destroyed first and clears the attribute before the temporary
    // folder is removed.
    struct Unseal {
        QString path;
        ~Unseal() { runChild(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unseal{sealed};

    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    QString error;
    ASSERT_TRUE(writeRawArchive(archivePath, {file(QStringLiteral("sealed/new.txt"), "new")}, &error));
    EXPECT_FALSE(unpackFile(archivePath, destination, &error));
    EXPECT_TRUE(error.contains(QLatin1String("cannot create"))) << error.toStdString();
}

TEST(UnpackArchive, FullDiskFailsCleanly) {
    ScopedTempDir temp;
    // disk.path() is the 1 MiB file system that the archive unpacks into; the test is skipped
    // where that cannot be set up.
    SmallTmpfs disk(temp.path(), 1024 * 1024);
    if (!disk.available())
        GTEST_SKIP() << disk.errorString().toStdString();

    const QString source = temp.filePath(QStringLiteral("source"));
    ASSERT_TRUE(makeTree(source, {{QStringLiteral("a-first.txt"), "first"},
                                  {QStringLiteral("b-big.bin"), noise(3 * 1024 * 1024, 8)},
                                  {QStringLiteral("c-last.txt"), "last"}}));
    const QString archivePath = temp.filePath(QStringLiteral("package.7z"));
    // One block per file; the 3 MiB file cannot fit the 1 MiB disk and has a small file before and
    // after it.
    ASSERT_TRUE(sevenZip(archivePath, source, {QStringLiteral("-ms=off")}));

    QString error;
    EXPECT_FALSE(unpackFile(archivePath, disk.path(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("write"))) << error.toStdString();
    // The file that did not fit is gone, and nothing after it was started.
    EXPECT_FALSE(QFileInfo::exists(QDir(disk.path()).filePath(QStringLiteral("b-big.bin"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(disk.path()).filePath(QStringLiteral("c-last.txt"))));
}

} // namespace
