/*
 * Checks that CountingFile adds to a shared atomic counter exactly the bytes its writes put into
 * the file. One counter is handed to each CountingFile by pointer and outlives them, so several
 * files, one after another or on separate threads, add to the same total. A refused write must
 * leave the total as it was.
 */
#include "package/counting_file.h"

#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CountingFile, CountsWhatReachesTheFileAcrossFiles) {
    testsupport::ScopedTempDir dir;
    std::atomic<qint64> counter{0};
    {
        CountingFile first(&counter);
        first.setFileName(dir.filePath(QStringLiteral("a")));
        ASSERT_TRUE(first.open(QIODevice::WriteOnly));
        EXPECT_EQ(first.write(QByteArray(1000, 'a')), 1000);
        EXPECT_EQ(first.write(QByteArray(24, 'a')), 24);
    }
    CountingFile second(&counter);
    second.setFileName(dir.filePath(QStringLiteral("b")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write(QByteArray(76, 'b'));
    second.close();

    // 1000 + 24 bytes through "a" plus 76 through "b" give 1100, so the first file's count stays
    // in the counter after that file is destroyed.
    EXPECT_EQ(counter.load(), 1100);
    // The first file was destroyed at the end of the inner block, which closes the QFile, so all
    // 1024 buffered bytes are in "a" by now.
    EXPECT_EQ(testsupport::readFile(dir.filePath(QStringLiteral("a"))).size(), 1024);
}

TEST(CountingFile, FailedWriteCountsNothing) {
    testsupport::ScopedTempDir dir;
    testsupport::writeFile(dir.filePath(QStringLiteral("ro")), "x");
    std::atomic<qint64> counter{0};
    CountingFile file(&counter);
    file.setFileName(dir.filePath(QStringLiteral("ro")));
    // Opened only for reading, so the write below is refused with -1 and must add nothing.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.write(QByteArray(10, 'x')), -1);
    EXPECT_EQ(counter.load(), 0);
}

TEST(CountingFile, ConcurrentWritersNeverLoseACount) {
    testsupport::ScopedTempDir dir;
    std::atomic<qint64> counter{0};
    auto writer = [&](const QString &name) {
        CountingFile file(&counter);
        file.setFileName(dir.filePath(name));
        // Unbuffered so each call writes to the file at once while the other thread writes too; a
        // failed open just leaves that thread's share uncounted, which the final check would
        // catch.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        for (int i = 0; i < 2000; ++i)
            file.write(QByteArray(7, 'z'));
    };
    std::thread one(writer, QStringLiteral("one"));
    std::thread two(writer, QStringLiteral("two"));
    one.join();
    two.join();
    // Two threads times 2000 writes of 7 bytes make 28000; a lost update between the threads would
    // show as a smaller total.
    EXPECT_EQ(counter.load(), 2 * 2000 * 7);
}
