/*
 * Tests of StringTable loading and lookup, the checkStringTables report, and
 * platform::displayAvailable. They cover several threads racing on the first lookup, the fallbacks
 * for unknown keys and languages, and what checkStringTables writes to standard error. The display
 * tests start an Xvfb server to get a display that accepts connections.
 */
#include "i18n/string_table.h"
#include "i18n/string_table_check.h"
#include "platform/message_box.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(StringTable, FirstLoadFromManyThreadsGivesEveryoneTheSameTable) {
    // Each test runs in its own process, so this really is the first use.
    const QVariantMap expected = StringTable::load(currentLanguage());
    // Every supported table has 43 entries, the same count the string-tables test checks against
    // English.
    ASSERT_EQ(expected.size(), 43);

    // Eight threads race on StringTable::text before any of them has loaded a table, and all must
    // get the same text.
    std::vector<QString> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = StringTable::text(QStringLiteral("rc_str_retry")); });
    for (std::thread &t : threads)
        t.join();
    for (const QString &text : seen)
        EXPECT_EQ(text, expected.value(QStringLiteral("rc_str_retry")).toString());
    EXPECT_EQ(productDesktopShortcutName(),
              expected.value(QStringLiteral("rc_str_ProductDesktopShortcutName")).toString());
}

TEST(StringTable, MissingKeyShowsAsItself) {
    EXPECT_EQ(StringTable::text(QStringLiteral("rc_str_noSuchKey")), QStringLiteral("rc_str_noSuchKey"));
    // An empty key comes back as an empty string, following the same show-the-key-itself rule.
    EXPECT_EQ(StringTable::text(QString()), QString());
}

TEST(StringTable, PlaceholdersAreFilledByTheCaller) {
    const QVariantMap english = StringTable::load(QStringLiteral("en-US"));
    EXPECT_EQ(english.value(QStringLiteral("rc_str_installStart")).toString().arg(QStringLiteral("core")),
              QStringLiteral("Start install core"));
    EXPECT_EQ(english.value(QStringLiteral("rc_str_downloading"))
                  .toString()
                  .arg(QStringLiteral("core"), QStringLiteral("1.2MB/s"), QStringLiteral("00:10")),
              QStringLiteral("Downloading core...1.2MB/s  00:10"));
}

TEST(StringTable, UnknownLanguageLoadsNothing) {
    EXPECT_TRUE(StringTable::load(QStringLiteral("de-DE")).isEmpty());
    EXPECT_TRUE(StringTable::load(QString()).isEmpty());
}

// Loader passed to checkStringTables that returns an empty map for ru-RU and delegates every other
// language to StringTable::load, so exactly one table is reported as failing.
QVariantMap russianFails(const QString &language) {
    if (language == QLatin1String("ru-RU"))
        return QVariantMap();
    return StringTable::load(language);
}

TEST(CheckStringTables, HeadlessRunsReportFailingTablesOnStandardError) {
    // The test main runs on the offscreen platform; no box may be attempted.
    ASSERT_FALSE(platform::displayAvailable());

    testing::internal::CaptureStderr();
    checkStringTables();
    // With the real loader every table loads, so nothing is printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    checkStringTables(&russianFails);
    // A failing table is reported as one line, "res/<language>.json Fails".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "res/ru-RU.json Fails\n");
}

TEST(DisplayAvailable, AnswersOnlyWhenADisplayAcceptsConnections) {
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_FALSE(platform::displayAvailable());
    // A DISPLAY value naming a host that accepts no connection still counts as unavailable.
    qputenv("DISPLAY", "remote.example:0");
    EXPECT_FALSE(platform::displayAvailable());

    QProcess xvfb;
    // -displayfd lets the server pick a free display and tell us which.
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(10000))
        GTEST_SKIP() << "Xvfb is not installed";
    QByteArray number;
    // Reads Xvfb's output until it has written a full line with the display number, or until a
    // read times out.
    while (!number.contains('\n') && xvfb.waitForReadyRead(30000))
        number += xvfb.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
    const QByteArray display = ":" + number.trimmed();

    qputenv("DISPLAY", display);
    EXPECT_TRUE(platform::displayAvailable());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform setting makes the answer false even though a display is reachable.
    EXPECT_FALSE(platform::displayAvailable());
    qunsetenv("QT_QPA_PLATFORM");

    xvfb.terminate();
    ASSERT_TRUE(xvfb.waitForFinished(30000));
    // Once the server has exited, the same DISPLAY no longer answers.
    EXPECT_FALSE(platform::displayAvailable());
}

} // namespace
