/*
 * End-to-end tests of event reporting. A debug.ini points the probe at a local HTTP collector, the
 * probe runs with the "report" command, and the raw target of each GET request is checked. The
 * tests pin the order of the query items, the signature over the time value, percent-encoded UTF-8
 * details, the machine UUID that is stored and reused across runs, and that queued requests are
 * delivered, or given up after a bounded wait, before the process exits with its own code.
 * Collector guards its list with a mutex because request handlers add to it while the test reads
 * it.
 */
#include "tests/stat/stat_probe.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The collector: records each request's raw target (item order and encoding as
// they came over the wire), optionally taking its time to answer.
class Collector {
  public:
    // The sleep comes before the target is recorded, so a request is listed only after its full
    // delay has passed.
    explicit Collector(int answerDelayMs = 0) {
        server_.route(QStringLiteral("/c.gif"),
                      [this, answerDelayMs](const httplib::Request &request, httplib::Response &response) {
                          if (answerDelayMs > 0)
                              std::this_thread::sleep_for(std::chrono::milliseconds(answerDelayMs));
                          {
                              const std::lock_guard<std::mutex> lock(mutex_);
                              targets_.push_back(QString::fromStdString(request.target));
                          }
                          response.set_content("GIF89a", "image/gif");
                      });
    }
    QString endpoint() const { return server_.url(QStringLiteral("/c.gif")); }
    // Returns a copy taken under the lock, so the caller can read it while handlers are still
    // adding entries.
    std::vector<QString> targets() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }

  private:
    testsupport::HttpServer server_;
    mutable std::mutex mutex_;
    std::vector<QString> targets_;
};

// Splits the still-encoded query on '&', so an encoded "%26" inside a value adds no key.
// "act=a&time=1" gives ["act", "time"] in the order they came over the wire.
QStringList itemKeys(const QString &target) {
    QStringList keys;
    for (const QString &item : QUrl(target).query(QUrl::FullyEncoded).split(QLatin1Char('&')))
        keys.append(item.section(QLatin1Char('='), 0, 0));
    return keys;
}

QString item(const QString &target, const QString &key) {
    // Gives the decoded value, for comparison with plain text.
    return QUrlQuery(QUrl(target)).queryItemValue(key, QUrl::FullyDecoded);
}

// The expected key is the MD5 hex of fixed text, then the request's own time value in UTF-8, then
// more fixed text.
QString signature(const QString &time) {
    return QString::fromLatin1(
        QCryptographicHash::hash("websdkprotocol" + time.toUtf8() + "PelvinRQTarkm", QCryptographicHash::Md5)
            .toHex());
}

testsupport::ChildResult runProbe(const QString &probe, const QStringList &arguments, int timeoutMs = 60000,
                                  const QProcessEnvironment &env = QProcessEnvironment()) {
    // Adds the "report" command in front. As the tests below show, the next argument is the run's
    // exit code and the rest are event ids.
    return testsupport::runChild(probe, QStringList{QStringLiteral("report")} + arguments, env, timeoutMs);
}

TEST(ReportEvent, EventsReachTheCollectorInOrderWithTheirOwnSignature) {
    testsupport::SandboxHome home;
    Collector collector;
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_FALSE(probe.isEmpty());
    // The debug.ini beside the probe sends its requests to this collector.
    ASSERT_TRUE(statprobe::pointAt(probe, collector.endpoint()));

    const testsupport::ChildResult run =
        runProbe(probe, {QStringLiteral("0"), QStringLiteral("first"), QStringLiteral("second")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const std::vector<QString> targets = collector.targets();
    // Each event id gives exactly one request.
    ASSERT_EQ(targets.size(), 2u);
    const QStringList expectedKeys = {QStringLiteral("act"),    QStringLiteral("time"),
                                      QStringLiteral("key"),    QStringLiteral("eventid"),
                                      QStringLiteral("imei"),   QStringLiteral("mac"),
                                      QStringLiteral("prodid"), QStringLiteral("uid"),
                                      QStringLiteral("ver"),    QStringLiteral("moreinfo")};
    const char *const eventIds[] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        const QString &target = targets[static_cast<size_t>(i)];
        SCOPED_TRACE(target.toStdString());
        // act and time must come first, and the next line pins the full key order.
        EXPECT_TRUE(target.startsWith(QStringLiteral("/c.gif?act=websdkprotocol&time=")));
        EXPECT_EQ(itemKeys(target), expectedKeys);
        EXPECT_EQ(item(target, QStringLiteral("eventid")), QString::fromLatin1(eventIds[i]));
        // Each request's key is checked against its own time, so a key reused from another event
        // would fail.
        EXPECT_EQ(item(target, QStringLiteral("key")), signature(item(target, QStringLiteral("time"))));
        EXPECT_EQ(item(target, QStringLiteral("prodid")), QStringLiteral("Wrenkit"));
        EXPECT_EQ(item(target, QStringLiteral("ver")), QStringLiteral("1.1.4"));
        // imei and uid are sent empty, in the middle of the query.
        EXPECT_TRUE(target.contains(QStringLiteral("&imei=&")));
        EXPECT_TRUE(target.contains(QStringLiteral("&uid=&")));
        // moreinfo comes last and holds JSON with the event's index and the default text "plain",
        // fully percent-encoded.
        EXPECT_TRUE(target.endsWith(QStringLiteral("&moreinfo=%7B%22index%22%3A") + QString::number(i) +
                                    QStringLiteral("%2C%22text%22%3A%22plain%22%7D")));
    }
}

TEST(ReportEvent, DetailsTravelAsPercentEncodedUtf8) {
    testsupport::SandboxHome home;
    Collector collector;
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_TRUE(statprobe::pointAt(probe, collector.endpoint()));
    QProcessEnvironment env;
    // The text holds blanks, '&', '=' and characters outside ASCII, all of which the encoding must
    // carry.
    env.insert(QStringLiteral("STAT_PROBE_TEXT"), QStringLiteral("C:/Quorvia 中文 & more=1"));

    ASSERT_EQ(runProbe(probe, {QStringLiteral("0"), QStringLiteral("text")}, 60000, env).exitCode, 0);
    const std::vector<QString> targets = collector.targets();
    ASSERT_EQ(targets.size(), 1u);
    // Blanks, "&" and "=" inside the details must not split the item, and the
    // text arrives as UTF-8.
    EXPECT_TRUE(targets[0].endsWith(QStringLiteral("&moreinfo=%7B%22index%22%3A0%2C%22text%22%3A%22C%3A%"
                                                   "2FQuorvia%20%E4%B8%AD%E6%96%87%20%26%20more%3D1%22%7D")))
        << targets[0].toStdString();
    // Decoding gives back the exact JSON.
    EXPECT_EQ(item(targets[0], QStringLiteral("moreinfo")),
              QStringLiteral("{\"index\":0,\"text\":\"C:/Quorvia 中文 & more=1\"}"));
}

TEST(ReportEvent, MachineUuidIsCreatedOnceAndSentByLaterRuns) {
    testsupport::SandboxHome home;
    Collector collector;
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_TRUE(statprobe::pointAt(probe, collector.endpoint()));

    // Both runs share one sandbox home, so the second run can find what the first one stored.
    ASSERT_EQ(runProbe(probe, {QStringLiteral("0"), QStringLiteral("one")}).exitCode, 0);
    ASSERT_EQ(runProbe(probe, {QStringLiteral("0"), QStringLiteral("two")}).exitCode, 0);

    const std::vector<QString> targets = collector.targets();
    ASSERT_EQ(targets.size(), 2u);
    const QString mac = item(targets[0], QStringLiteral("mac"));
    // The mac item holds a lower-case UUID inside braces.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                    .match(mac)
                    .hasMatch())
        << mac.toStdString();
    EXPECT_EQ(item(targets[1], QStringLiteral("mac")), mac);
    // The settings file in the sandbox holds the same UUID, so the first run created and stored
    // it.
    const QSettings stored(home.configHome() + QStringLiteral("/Fenlake/wrenkit.conf"), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("MachineUuid")).toString(), mac);
}

TEST(ReportEvent, QueuedEventsAreDeliveredBeforeTheProcessEnds) {
    testsupport::SandboxHome home;
    Collector collector(400); // each answer takes a while; the run returns at once
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_TRUE(statprobe::pointAt(probe, collector.endpoint()));

    const testsupport::ChildResult run = runProbe(
        probe, {QStringLiteral("-3"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The run asked for -3; the system reports an exit status modulo 256, so the parent sees 256 −
    // 3 = 253.
    EXPECT_EQ(run.exitCode, 253);
    const std::vector<QString> targets = collector.targets();
    // All three events arrive even though each answer takes 400 ms, so the process waited for its
    // queue before it ended.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(item(targets[0], QStringLiteral("eventid")), QStringLiteral("a"));
    EXPECT_EQ(item(targets[2], QStringLiteral("eventid")), QStringLiteral("c"));
}

TEST(ReportEvent, HungCollectorEndsTheProcessWithTheRunsOwnExitCode) {
    testsupport::SandboxHome home;
    testsupport::HttpServer server;
    // Accepts the request and never answers (until the server stops).
    server.route(QStringLiteral("/c.gif"), [&server](const httplib::Request &, httplib::Response &) {
        // The loop ends once the server is stopping, so the handler thread can finish when the
        // test tears the server down.
        while (!server.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_TRUE(statprobe::pointAt(probe, server.url(QStringLiteral("/c.gif"))));

    // The wait at exit is bounded by 10 s; the request alone would hang for a
    // minute, so a run still going after 40 s did not end itself.
    const testsupport::ChildResult run =
        runProbe(probe, {QStringLiteral("-3"), QStringLiteral("hung")}, 40000);
    // Not timed out means the probe ended by itself within 40 s.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 253); // -3 as the system reports it, not a success
    // The single event was sent exactly once.
    EXPECT_EQ(server.requestCount(QStringLiteral("/c.gif")), 1);
}

} // namespace
