// The per-entry guards that a well-formed 7z stream never trips (libarchive's 7z
// reader stops at the declared size), checked directly so a reader for another
// format or a future libarchive cannot slip past them.
#include "package/entry_file_writer.h"

#include "tests/support/sandbox.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(EntryFileWriter, WritesBlocksAndGapsUpToTheDeclaredSize) {
    ScopedTempDir temp;
    const QString path = temp.filePath(QStringLiteral("file.bin"));
    qint64 budget = 100;
    // Declared size 10 and a budget of 100 passed by pointer, so the writer can lower the caller's
    // budget as it goes.
    EntryFileWriter writer(10, &budget);
    ASSERT_EQ(EntryFileWriter::Open::Ready, writer.open(path));
    ASSERT_TRUE(writer.write(0, "abc", 3));
    // The two bytes from 3 to 5 are never written; they read back as zeros below.
    ASSERT_TRUE(writer.write(5, "fghij", 5)); // a hole from 3 to 5
    // finish(true) leaves the file executable, as the last check shows.
    ASSERT_TRUE(writer.finish(true)) << writer.errorString().toStdString();
    EXPECT_EQ(QByteArray("abc\0\0fghij", 10), readFile(path));
    // Only 8 bytes were written, yet the budget drops by 10: the gap counts against it too.
    EXPECT_EQ(90, budget);
    EXPECT_TRUE(QFileInfo(path).isExecutable());
}

// Each case writes "abcd" at offset 0 first, then the second block described here.
struct GuardCase {
    const char *name;
    qint64 declaredSize;
    qint64 budget;
    qint64 secondOffset; // first block: "abcd" at 0
    const char *secondData;
    bool finishes; // whether the second block is accepted
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const GuardCase &param, std::ostream *os) {
    *os << param.name;
}

class EntryFileWriterGuard : public testing::TestWithParam<GuardCase> {};

// Whichever guard trips, on the second write or at finish, the writer must report an error and
// delete the partly written file.
TEST_P(EntryFileWriterGuard, RefusesAndRemovesTheFile) {
    const GuardCase &param = GetParam();
    ScopedTempDir temp;
    const QString path = temp.filePath(QStringLiteral("file.bin"));
    qint64 budget = param.budget;
    EntryFileWriter writer(param.declaredSize, &budget);
    ASSERT_EQ(EntryFileWriter::Open::Ready, writer.open(path));
    ASSERT_TRUE(writer.write(0, "abcd", 4));
    const bool accepted =
        writer.write(param.secondOffset, param.secondData, static_cast<qint64>(qstrlen(param.secondData)));
    EXPECT_EQ(param.finishes, accepted);
    if (accepted) {
        EXPECT_FALSE(writer.finish(false)); // then the end is what fails
    }
    EXPECT_FALSE(writer.errorString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// PastDeclaredSize: 4 + 3 = 7 bytes against a declared 6. FarPastDeclaredSize starts at 1000.
// OverlapsWrittenData writes at 2, inside "abcd". AboveBudget needs 7 bytes from a budget of 6.
// ShorterThanDeclared reaches only 6 of 10, so its second write is accepted and finish fails.
INSTANTIATE_TEST_SUITE_P(Guards, EntryFileWriterGuard,
                         testing::Values(GuardCase{"PastDeclaredSize", 6, 100, 4, "efg", false},
                                         GuardCase{"FarPastDeclaredSize", 6, 100, 1000, "e", false},
                                         GuardCase{"OverlapsWrittenData", 10, 100, 2, "xy", false},
                                         GuardCase{"AboveBudget", -1, 6, 4, "efg", false},
                                         GuardCase{"ShorterThanDeclared", 10, 100, 4, "ef", true}),
                         [](const testing::TestParamInfo<GuardCase> &info) {
                             // Uses the case name as the test-name suffix.
                             return std::string(info.param.name);
                         });

// The writer goes out of scope without finish, and its destruction must remove the half-written
// file.
TEST(EntryFileWriter, UnfinishedFileIsRemoved) {
    ScopedTempDir temp;
    const QString path = temp.filePath(QStringLiteral("half.bin"));
    qint64 budget = 100;
    {
        EntryFileWriter writer(10, &budget);
        ASSERT_EQ(EntryFileWriter::Open::Ready, writer.open(path));
        ASSERT_TRUE(writer.write(0, "abc", 3));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
