/*
 * Tests LogWriter, which takes records from post on any thread and appends them to its file, while
 * the tests wait for the file to change. Each writer writes a banner before its first entries and
 * a closing line on stop or destruction. Entries posted after stop are dropped. After a batch, a
 * file larger than kRotateAboveBytes is moved to path() + ".bak", replacing an older backup. The
 * helpers compute exact on-disk lengths so that sizes can be placed on the limit to the byte.
 */
#include "log/log_writer.h"

#include "platform/thread_id.h"
#include "tests/log/log_lines.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using Tessel::LogRecord;
using Tessel::LogWriter;

namespace {

// Returns -1 for a missing file, so a wait for a real size never matches it.
qint64 fileSize(const QString &path) {
    return QFileInfo(path).exists() ? QFileInfo(path).size() : -1;
}

// A file of `size` bytes without writing them all: the writer appends at its end.
bool makeFileOfSize(const QString &path, qint64 size, const QByteArray &head = QByteArray()) {
    QFile file(path);
    // Fails if the head cannot be written in full. resize then grows the file to size, and QFile
    // fills the added bytes with zeros.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    return file.resize(size);
}

// Length on disk of a record posted from this thread with `text`: stamps and the
// thread column have a fixed width for a given thread.
qint64 recordLength(const QString &text) {
    // Tag, source and function do not appear in the formatted line, so any values give the same
    // length. The native line end matches what a writer built with only a path writes.
    return LogRecord::make("Install", "bootstrap\\product", "f", 1, text)
        .formatLine(platform::nativeLineEnd())
        .size();
}

qint64 bannerLength() {
    // The banner is itself a record whose text is a line feed followed by the hash row. Its length
    // therefore counts two line ends.
    return recordLength(QLatin1Char('\n') + QString::fromLatin1(logtest::bannerHashes()));
}

} // namespace

TEST(LogWriterTest, WritesBannerEntriesAndClosingLineInFormat) {
    // Linux ends lines with a line feed, Windows with carriage return and line
    // feed; either writer runs here.
    for (const char *lineEnd : {"\n", "\r\n"}) {
        // Labels each failure with the line end of that pass.
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
        testsupport::ScopedTempDir dir;
        const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
        {
            // The inner scope ends the writer, so the closing line is on disk before the file is
            // read.
            LogWriter writer(path, lineEnd);
            EXPECT_EQ(writer.path(), path);
            EXPECT_EQ(writer.backupPath(), path + QStringLiteral(".bak"));
            // An empty text still produces a full line.
            writer.post("Install", "bootstrap\\product", "CProduct::install", 10, QString());
            writer.post("Install", "bootstrap\\product", "CProduct::install", 11,
                        QStringLiteral("hello %1").arg(5));
        }
        const QByteArray content = testsupport::readFile(path);
        // Every line feed, the one inside the banner's text too, ends a line
        // the same way.
        EXPECT_EQ(content.count('\n'), content.count(lineEnd)) << content.constData();
        // Together with the line above, this check allows no bare line feed and no stray carriage
        // return. With LF, this leaves no carriage return at all.
        EXPECT_EQ(content.count('\r'), content.count("\r\n"));
        ASSERT_TRUE(content.endsWith(lineEnd));
        const QList<QByteArray> lines = logtest::lines(content, lineEnd);
        // There are five lines: the banner's start line, the hash row, two entries and the closing
        // line.
        ASSERT_EQ(lines.size(), 5) << content.constData();

        const QByteArray ownColumn = logtest::threadColumn(platform::currentThreadId());
        const logtest::Line start = logtest::parse(lines[0]);
        ASSERT_TRUE(start.ok) << lines[0].constData();
        EXPECT_EQ(start.threadColumn, ownColumn);
        EXPECT_TRUE(start.text.isEmpty()) << "the banner text begins with its own line feed";
        EXPECT_EQ(lines[1], logtest::bannerHashes());

        const logtest::Line empty = logtest::parse(lines[2]);
        ASSERT_TRUE(empty.ok) << lines[2].constData();
        EXPECT_EQ(empty.threadColumn, ownColumn);
        EXPECT_EQ(empty.text, QByteArray());

        const logtest::Line hello = logtest::parse(lines[3]);
        ASSERT_TRUE(hello.ok) << lines[3].constData();
        EXPECT_EQ(hello.threadColumn, ownColumn);
        EXPECT_EQ(hello.text, QByteArray("hello 5"));
        // Stamps have fixed-width fields, so comparing the byte strings compares the times.
        EXPECT_LE(start.stamp, hello.stamp);

        EXPECT_TRUE(logtest::isClosingLine(lines[4])) << lines[4].constData();
    }
}

TEST(LogWriterTest, WritesNonAsciiTextAsUtf8WithoutByteOrderMark) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    const QString chinese = QString::fromUtf8("正在下载 3/7 个文件");
    const QString cyrillic = QString::fromUtf8("Загрузка пакета завершена");
    const QString mixed = QString::fromUtf8("emoji \xf0\x9f\x93\xa6 ok");
    {
        LogWriter writer(path);
        writer.post("Install", "bootstrap\\product", "f", 1, chinese);
        writer.post("Install", "bootstrap\\product", "f", 2, cyrillic);
        writer.post("Install", "bootstrap\\product", "f", 3, mixed);
    }
    const QByteArray content = testsupport::readFile(path);
    // The file must not begin with a UTF-8 byte order mark.
    EXPECT_FALSE(content.startsWith("\xef\xbb\xbf"));
    const QList<QByteArray> lines = logtest::lines(content);
    // There are six lines: two for the banner, three entries and the closing line.
    ASSERT_EQ(lines.size(), 6) << content.constData();
    EXPECT_EQ(logtest::parse(lines[2]).text, chinese.toUtf8());
    EXPECT_EQ(logtest::parse(lines[3]).text, cyrillic.toUtf8());
    EXPECT_EQ(logtest::parse(lines[4]).text, mixed.toUtf8());
    // Decoding the bytes back gives the original text.
    EXPECT_EQ(QString::fromUtf8(logtest::parse(lines[3]).text), cyrillic);
}

TEST(LogWriterTest, KeepsQueueOrderOfEntriesFromSeveralThreads) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::vector<quint32> threadOfSequence(kThreads * kPerThread, 0);
    {
        LogWriter writer(path);
        // The sequence number is taken and the entry posted under one lock, so
        // the number is the order in which entries entered the queue.
        std::mutex order;
        int next = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) {
                    std::lock_guard<std::mutex> lock(order);
                    // Records which thread took each sequence number, so the line can be checked
                    // against its real poster.
                    threadOfSequence[next] = platform::currentThreadId();
                    writer.post("Install", "bootstrap\\product", "worker", i, QString::number(next));
                    ++next;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    const QList<QByteArray> lines = logtest::lines(testsupport::readFile(path));
    // With 4 × 300 entries this is 2 + 1200 + 1 = 1203 lines.
    ASSERT_EQ(lines.size(), 2 + kThreads * kPerThread + 1);
    for (int sequence = 0; sequence < kThreads * kPerThread; ++sequence) {
        const logtest::Line line = logtest::parse(lines[2 + sequence]);
        ASSERT_TRUE(line.ok) << lines[2 + sequence].constData();
        ASSERT_EQ(line.text, QByteArray::number(sequence));
        // The column must show the posting thread, so the id is taken at post time and not by
        // whatever code writes the line.
        ASSERT_EQ(line.threadColumn, logtest::threadColumn(threadOfSequence[sequence])) << sequence;
    }
}

TEST(LogWriterTest, StopWritesEverythingQueuedBeforeTheClosingLine) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    constexpr int kEntries = 2000;
    {
        LogWriter writer(path);
        for (int i = 0; i < kEntries; ++i)
            writer.post("Install", "bootstrap\\product", "f", i, QString::number(i));
        // stop returns only after all 2000 queued entries and the closing line are in the file,
        // since the read below follows at once.
        writer.stop();
    }
    const QList<QByteArray> lines = logtest::lines(testsupport::readFile(path));
    ASSERT_EQ(lines.size(), 2 + kEntries + 1);
    for (int i = 0; i < kEntries; ++i)
        ASSERT_EQ(logtest::parse(lines[2 + i]).text, QByteArray::number(i));
    EXPECT_TRUE(logtest::isClosingLine(lines.last()));
}

TEST(LogWriterTest, EntriesPostedAfterStopAreDropped) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    LogWriter writer(path);
    writer.post("Install", "bootstrap\\product", "f", 1, QStringLiteral("before"));
    writer.stop();
    const QByteArray afterStop = testsupport::readFile(path);
    writer.post("Install", "bootstrap\\product", "f", 2, QStringLiteral("after"));
    // A second stop neither writes again nor adds a second closing line.
    writer.stop();
    EXPECT_EQ(testsupport::readFile(path), afterStop);
    // The entry before stop is complete, native line end included.
    EXPECT_TRUE(afterStop.contains(QByteArray(":before") + platform::nativeLineEnd()));
    EXPECT_FALSE(afterStop.contains("after"));
    EXPECT_TRUE(logtest::isClosingLine(logtest::lines(afterStop).last()));
}

TEST(LogWriterTest, AppendsToTheExistingLog) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    ASSERT_TRUE(testsupport::writeFile(path, QByteArray("earlier run") + platform::nativeLineEnd()));
    {
        LogWriter writer(path);
        writer.post("Install", "bootstrap\\product", "f", 1, QStringLiteral("this run"));
    }
    const QList<QByteArray> lines = logtest::lines(testsupport::readFile(path));
    // There are five lines: the earlier line, the banner's two lines, "this run" and the closing
    // line. The file is appended to, not truncated.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QByteArray("earlier run"));
    EXPECT_EQ(lines[2], logtest::bannerHashes());
    EXPECT_EQ(logtest::parse(lines[3]).text, QByteArray("this run"));
}

TEST(LogWriterTest, UnopenableLogIsToleratedSilently) {
    testsupport::ScopedTempDir dir;
    // The parent folder does not exist, and the writer does not create it.
    const QString path = dir.filePath(QStringLiteral("missing-folder/WrenkitInstall.log"));
    {
        LogWriter writer(path);
        writer.post("Install", "bootstrap\\product", "f", 1, QStringLiteral("nowhere"));
    }
    // Posting and destroying the writer still complete, and neither the log nor a backup appears.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
}

// The size check follows each batch: a log that ends exactly on the limit is
// kept, one byte more moves it to the backup at the end of that very batch.
TEST(LogWriterTest, RotatesOnlyAboveTheLimitAtTheEndOfTheBatch) {
    const QString firstText = QStringLiteral("fills the log");
    const QString secondText = QStringLiteral("next batch");
    // The worked length of the first batch's entry, used to place the file on the limit.
    const qint64 firstLength = recordLength(firstText);

    for (const qint64 excess : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(excess);
        testsupport::ScopedTempDir dir;
        const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
        const QString backup = path + QStringLiteral(".bak");
        // prefix + banner + first entry = kRotateAboveBytes + excess. With excess 0 the file ends
        // exactly on the limit, and with 1 it is one byte over.
        const qint64 prefix = LogWriter::kRotateAboveBytes - bannerLength() - firstLength + excess;
        ASSERT_TRUE(makeFileOfSize(path, prefix, "previous content"));
        // An older backup must be replaced by the rotation.
        ASSERT_TRUE(testsupport::writeFile(backup, "an old backup generation\n"));
        {
            LogWriter writer(path);
            writer.post("Install", "bootstrap\\product", "f", 1, firstText);
            // Once the first entry is on disk (or rotated away), its batch has
            // been taken from the queue, so the next entry starts a new batch.
            ASSERT_TRUE(testsupport::waitFor(
                [&] {
                    // Waits until the first batch has been written, whether it stayed in the log
                    // or was rotated into the backup.
                    return fileSize(path) == LogWriter::kRotateAboveBytes + excess ||
                           fileSize(backup) == LogWriter::kRotateAboveBytes + excess;
                },
                60000));
            writer.post("Install", "bootstrap\\product", "f", 2, secondText);
            if (excess == 0) {
                // Stopping now could turn this batch into the last one, whose
                // size check happens after the closing line instead.
                ASSERT_TRUE(testsupport::waitFor(
                    [&] {
                        // The second entry takes the log from the limit to limit + its length,
                        // with no second banner, and that batch then rotates the file.
                        return fileSize(backup) == LogWriter::kRotateAboveBytes + recordLength(secondText);
                    },
                    60000));
            }
        }

        const QByteArray log = testsupport::readFile(path);
        const QByteArray bak = testsupport::readFile(backup);
        EXPECT_FALSE(bak.contains("an old backup generation")) << "rotation replaces the backup";
        EXPECT_TRUE(bak.startsWith("previous content"));
        EXPECT_FALSE(log.contains("start log")) << "the banner is written once per writer";
        const QList<QByteArray> logLines = logtest::lines(log);
        // With excess 0 the new log holds only the closing line. With 1 the first batch rotated,
        // so the second entry and the closing line start a fresh file.
        if (excess == 0) {
            // Kept at the limit; the second batch pushed it over and rotated it.
            EXPECT_EQ(bak.size(), LogWriter::kRotateAboveBytes + recordLength(secondText));
            EXPECT_TRUE(bak.endsWith(":" + secondText.toUtf8() + platform::nativeLineEnd()));
            ASSERT_EQ(logLines.size(), 1) << log.constData();
        } else {
            EXPECT_EQ(bak.size(), LogWriter::kRotateAboveBytes + 1);
            EXPECT_TRUE(bak.endsWith(":" + firstText.toUtf8() + platform::nativeLineEnd()));
            ASSERT_EQ(logLines.size(), 2) << log.constData();
            EXPECT_EQ(logtest::parse(logLines[0]).text, secondText.toUtf8());
        }
        EXPECT_TRUE(logtest::isClosingLine(logLines.last()));
    }
}

TEST(LogWriterTest, RotatesAtStopWhenTheClosingLinePassesTheLimit) {
    testsupport::ScopedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("WrenkitInstall.log"));
    const QString backup = path + QStringLiteral(".bak");
    // The closing line is 30 bytes of stamp and text plus the native line end.
    const qint64 closingLength = 30 + qstrlen(platform::nativeLineEnd()); // stamp, " End..." and the line end
    // prefix + banner + closing line = kRotateAboveBytes + 1. The writer writes its banner even
    // though nothing is posted.
    ASSERT_TRUE(makeFileOfSize(path, LogWriter::kRotateAboveBytes - bannerLength() - closingLength + 1));
    { LogWriter writer(path); }
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(fileSize(backup), LogWriter::kRotateAboveBytes + 1);
    EXPECT_TRUE(logtest::isClosingLine(logtest::lines(testsupport::readFile(backup)).last()));
}

// Names outside the local 8-bit code page must reach the file system intact,
// for the log and for its backup.
TEST(LogWriterTest, WritesAndRotatesUnderAFolderWithANonAsciiName) {
    testsupport::ScopedTempDir dir;
    const QString folder = dir.filePath(QString::fromUtf8("журнал 日志"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/WrenkitInstall.log");
    // A file already exactly on the limit is rotated by the first batch that adds anything.
    ASSERT_TRUE(makeFileOfSize(path, LogWriter::kRotateAboveBytes, "previous content"));
    {
        LogWriter writer(path);
        writer.post("Install", "bootstrap\\product", "f", 1, QStringLiteral("after the limit"));
        // Waits for the rotation before posting, so the second entry lands in a new log under the
        // same name.
        ASSERT_TRUE(testsupport::waitFor([&] { return fileSize(path + QStringLiteral(".bak")) > 0; }, 60000));
        writer.post("Install", "bootstrap\\product", "f", 2, QStringLiteral("in the new log"));
    }
    EXPECT_TRUE(testsupport::readFile(path + QStringLiteral(".bak")).startsWith("previous content"));
    const QByteArray log = testsupport::readFile(path);
    EXPECT_TRUE(log.contains(":in the new log")) << log.constData();
    // Exactly the log and its backup remain, both under their intended names.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("WrenkitInstall.log"), QStringLiteral("WrenkitInstall.log.bak")}));
}
