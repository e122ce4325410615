/*
 * Tests LogRecord, the unit one log line is built from. sourceBaseName strips directories at
 * either kind of separator. make stamps the record with the calling thread and the current time,
 * and shortens overlong tag, source and function. formatLine renders the stamp, a bracketed thread
 * column, " :" and the UTF-8 text, then the requested line end, and it converts every line feed
 * inside the text to that line end as well.
 */
#include "log/log_record.h"

#include "platform/thread_id.h"

#include <gtest/gtest.h>

using Tessel::LogRecord;
using Tessel::LogTime;

// Backslash and slash both count as separators, even mixed in one path. A trailing separator
// leaves an empty name, and empty or null input gives an empty array rather than failing.
TEST(LogRecordTest, SourcePathIsReducedToItsBaseName) {
    const struct {
        const char *path;
        const char *expected;
    } cases[] = {
        {"log\\log", "log"},
        {"bootstrap\\product", "product"},
        {"product", "product"},
        {"C:\\src\\bootstrap\\version.cpp", "version.cpp"},
        {"/work/main/bootstrap/version.cpp", "version.cpp"},
        {"mixed/path\\name.cpp", "name.cpp"},
        {"folder\\", ""},
        {"", ""},
        {nullptr, ""},
    };
    // The streamed path labels a failing case in the test output; a null path is shown as
    // "(null)".
    for (const auto &c : cases)
        EXPECT_EQ(LogRecord::sourceBaseName(c.path), QByteArray(c.expected)) << (c.path ? c.path : "(null)");
}

// The 63-byte tag and the 127-byte function and source are the longest lengths kept whole. One
// byte more in the tag or function is cut back to those lengths, and line and text pass through
// untouched.
TEST(LogRecordTest, OverlongTagSourceAndFunctionAreCutAndTheRestIsKept) {
    const QByteArray tag63(63, 't'), function127(127, 'f'), source127(127, 's');
    // A 200-byte base name behind "dir\\" still yields source127, so the directory is stripped
    // before the cut. Cutting first would keep "dir\\" plus 123 bytes, and the base name of that
    // would be only 123 bytes.
    const QByteArray longSource = "dir\\" + QByteArray(200, 's');

    LogRecord exact = LogRecord::make(tag63.constData(), source127.constData(), function127.constData(), 7,
                                      QStringLiteral("kept"));
    EXPECT_EQ(exact.tag, tag63);
    EXPECT_EQ(exact.sourceFile, source127);
    EXPECT_EQ(exact.function, function127);

    LogRecord cut = LogRecord::make(QByteArray(64, 't').constData(), longSource.constData(),
                                    QByteArray(128, 'f').constData(), 95, QStringLiteral("text"));
    EXPECT_EQ(cut.tag, tag63);
    EXPECT_EQ(cut.sourceFile, source127);
    EXPECT_EQ(cut.function, function127);
    EXPECT_EQ(cut.line, 95);
    EXPECT_EQ(cut.text, QStringLiteral("text"));
}

// Only the thread id, the valid flag and a plausible year can be checked, because the moment
// itself is not known. The source also passes through sourceBaseName, so "bootstrap\\product" is
// stored as "product".
TEST(LogRecordTest, IsStampedWithTheCallingThreadAndTheCurrentTime) {
    const LogRecord record = LogRecord::make("Install", "bootstrap\\product", "f", 1, QString());
    EXPECT_EQ(record.threadId, platform::currentThreadId());
    EXPECT_EQ(record.time.valid, 1);
    EXPECT_GE(record.time.year, 2000);
    EXPECT_EQ(record.tag, QByteArray("Install"));
    EXPECT_EQ(record.sourceFile, QByteArray("product"));
}

TEST(LogRecordTest, FormatsTimeThreadColumnAndUtf8Text) {
    // A fixed time makes the output exact. Single-digit fields are zero-padded: month 3 becomes
    // "03" and millisecond 7 becomes "007".
    LogTime time;
    time.year = 2019;
    time.month = 3;
    time.day = 7;
    time.hour = 5;
    time.minute = 4;
    time.second = 9;
    time.millisecond = 7;
    time.valid = 1;

    const struct {
        quint32 threadId;
        QString text;
        QByteArray expected;
    } cases[] = {
        {7412, QStringLiteral("hello"), "2019-03-07 05:04:09:007 [ 7412] :hello\n"},
        {42, QString(), "2019-03-07 05:04:09:007 [   42] :\n"},
        {12345, QStringLiteral("x"), "2019-03-07 05:04:09:007 [12345] :x\n"},
        {4194303, QStringLiteral("wide"), "2019-03-07 05:04:09:007 [4194303] :wide\n"},
        {1, QString::fromUtf8("正在下载 Загрузка"),
         "2019-03-07 05:04:09:007 [    1] :\xe6\xad\xa3\xe5\x9c\xa8\xe4\xb8\x8b\xe8\xbd\xbd "
         "\xd0\x97\xd0\xb0\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7\xd0\xba\xd0\xb0\n"},
    };
    // The thread column is right-aligned to five characters: 7412 becomes " 7412" and 42 becomes "
    // 42". A wider id such as 4194303 widens the brackets instead of being cut.
    for (const auto &c : cases) {
        LogRecord record;
        record.time = time;
        record.threadId = c.threadId;
        record.text = c.text;
        EXPECT_EQ(record.formatLine("\n"), c.expected);
        // Where lines end in CR LF, every line feed becomes one.
        QByteArray crlf = c.expected;
        crlf.replace("\n", "\r\n");
        EXPECT_EQ(record.formatLine("\r\n"), crlf);
    }
    // A text that begins with a line feed ends the first line right after ":", and the rest
    // continues on its own line. The writer's banner relies on this.
    LogRecord banner;
    banner.time = time;
    banner.threadId = 1;
    banner.text = QStringLiteral("\n## start log");
    EXPECT_EQ(banner.formatLine("\r\n"), QByteArray("2019-03-07 05:04:09:007 [    1] :\r\n## start log\r\n"));

    // These are the upper bounds of each field: 999 ms keeps three digits, and stamp adds no line
    // end of its own.
    time.year = 2024;
    time.month = 12;
    time.day = 31;
    time.hour = 23;
    time.minute = 59;
    time.second = 58;
    time.millisecond = 999;
    EXPECT_EQ(time.stamp(), QByteArray("2024-12-31 23:59:58:999"));
}
