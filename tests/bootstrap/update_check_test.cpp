// The update-check request, its answer, and the outcome reports.
#include "bootstrap/update_check.h"
#include "log/log.h"
#include "stat/statistics_identity.h"
#include "tests/bootstrap/update_check_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using producttest::UpdateServer;

// Yields lower-case hex, the same form the query patterns below expect, as in [0-9a-f]{32}.
QString md5Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Captures stdout only around the single checkUpdate call, so the printed text holds just that
// call's "iRet=... url=..." line; the offered version is returned and the text goes to printed.
QString checkWithStdout(const QString &sourceVersion, std::string *printed) {
    testing::internal::CaptureStdout();
    const QString offered = checkUpdate(sourceVersion);
    *printed = testing::internal::GetCapturedStdout();
    return offered;
}

TEST(UpdateCheck, QueryIsSignedAndTheAnswerRecorded) {
    UpdateServer server;
    server.answer(R"({"updateInfo": "http://x/y/1.2.4.xml", "r": 17, "other": [1, 2]})");
    std::string printed;
    EXPECT_EQ(checkWithStdout(QStringLiteral("1.0.0.7"), &printed), QStringLiteral("1.2.4"));

    const QStringList targets = server.targets();
    ASSERT_EQ(targets.size(), 1);
    const QRegularExpression form(
        QStringLiteral("^/check4update\\?n=([0-9a-f]{32})&pid=wrenkit-pc&sv=1\\.0\\.0&t=(\\d{14})&uid=0$"));
    const QRegularExpressionMatch match = form.match(targets.front());
    ASSERT_TRUE(match.hasMatch()) << targets.front().toStdString();
    const QString t = match.captured(2);
    // n is the MD5 of the pid, sv and t fields followed by a fixed k field; neither n nor uid is
    // part of the signed text.
    const QByteArray signedText =
        "pid=wrenkit-pc&sv=1.0.0&t=" + t.toLatin1() + "&k=qm7$@w81#hK29dP&3T5XZ)b#NRa4c!v819%mtm27k3pqav8w";
    EXPECT_EQ(match.captured(1), md5Hex(signedText));

    const QString url = server.baseUrl() + targets.front();
    // Stdout separates the status from the url with two spaces; the log line below uses a comma
    // and one space.
    EXPECT_EQ(printed, "iRet=200  url=" + url.toStdString() + "\n");

    const UpdateInfo info = currentUpdateInfo();
    EXPECT_FALSE(info.empty);
    EXPECT_EQ(info.destVersion, QStringLiteral("1.2.4"));
    EXPECT_EQ(info.sourceVersion, QStringLiteral("1.0.0"));
    // ruleId keeps the JSON number from "r"; the extra "other" member is ignored.
    EXPECT_EQ(info.ruleId, QVariant(17));

    // The pipeline's log gets the same line.
    const QString logPath = Tessel::Logger::instance().path();
    const QString expected = QStringLiteral("iRet=200, url=") + url;
    // Polls the log file for up to 30000 rather than reading it once, since the line may reach the
    // file some time after checkUpdate returns.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return QString::fromUtf8(testsupport::readFile(logPath)).contains(expected); }, 30000))
        << logPath.toStdString();
}

// The offer is the last segment of updateInfo, with a lower-case ".xml" removed, and only if what
// remains is exactly three dot-separated numbers; "r" is kept whatever its JSON type.
TEST(UpdateCheck, AnswerIsCleanedToExactlyThreeNumbers) {
    struct Case {
        const char *body;
        const char *offered;
        QVariant ruleId;
    };
    const Case cases[] = {
        {R"({"updateInfo":"http://x/y/1.2.4.xml","r":5})", "1.2.4", QVariant(5)},
        {R"({"updateInfo":"https://cdn.example/pc/2.0.10"})", "2.0.10", QVariant()},
        {R"({"updateInfo":"1.2.4.xml"})", "1.2.4", QVariant()},
        {R"({"updateInfo":"1.2.4.Xml"})", "", QVariant()},
        {R"({"updateInfo":"1.2.4"})", "1.2.4", QVariant()},
        {R"({"updateInfo":"1.2.4.1"})", "", QVariant()},
        {R"({"updateInfo":"1.2"})", "", QVariant()},
        {R"({"updateInfo":"v1.2.4"})", "", QVariant()},
        {R"({"r":"rule-9"})", "", QVariant(QStringLiteral("rule-9"))},
        {"<html>busy</html>", "", QVariant()},
        {R"([{"updateInfo":"1.2.4"}])", "", QVariant()},
    };
    // A single server serves every case; answer() replaces the body before each check.
    UpdateServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        server.answer(c.body);
        std::string printed;
        EXPECT_EQ(checkWithStdout(QStringLiteral("0.0.0"), &printed), QString::fromLatin1(c.offered));
        const UpdateInfo info = currentUpdateInfo();
        // Any 200 reply fills the record, so only the offer and the rule id differ between cases.
        EXPECT_FALSE(info.empty) << "a 200 answer is recorded even when it offers nothing";
        EXPECT_EQ(info.destVersion, QString::fromLatin1(c.offered));
        EXPECT_EQ(info.sourceVersion, QStringLiteral("0.0.0"));
        EXPECT_EQ(info.ruleId, c.ruleId);
    }
}

TEST(UpdateCheck, BodyIsReadUpToItsFirstZeroByte) {
    UpdateServer server;
    // The explicit length of 51 keeps the NUL and the second object in the body; the parse stops
    // at the NUL, so 1.2.5 is offered and 9.9.9 is never seen.
    server.answer(std::string("{\"updateInfo\":\"1.2.5\",\"r\":1}\0{\"updateInfo\":\"9.9.9\"}", 51));
    std::string printed;
    EXPECT_EQ(checkWithStdout(QStringLiteral("1.0.0"), &printed), QStringLiteral("1.2.5"));
}

// The first check fills the record, so the later empty record must come from the failed check
// clearing it.
TEST(UpdateCheck, FailedCheckEmptiesTheRecordSoNoReportIsSent) {
    UpdateServer server;
    server.answer(R"({"updateInfo":"1.2.4","r":3})");
    std::string printed;
    ASSERT_EQ(checkWithStdout(QStringLiteral("1.0.0"), &printed), QStringLiteral("1.2.4"));
    ASSERT_FALSE(currentUpdateInfo().empty);

    server.answer(R"({"updateInfo":"1.2.4","r":3})", 404);
    EXPECT_EQ(checkWithStdout(QStringLiteral("1.0.0"), &printed), QString());
    // rfind with position 0 only matches at the start, so this is a starts-with test on the
    // printed line.
    EXPECT_EQ(printed.rfind("iRet=404  url=" + server.baseUrl().toStdString() + "/check4update?", 0), 0u)
        << printed;
    const UpdateInfo info = currentUpdateInfo();
    EXPECT_TRUE(info.empty);
    EXPECT_TRUE(info.destVersion.isEmpty());
    EXPECT_TRUE(info.sourceVersion.isEmpty());
    EXPECT_FALSE(info.ruleId.isValid());

    // Cleared so that only requests made by the reports would show up.
    server.clear();
    for (ReportKind kind : {ReportKind::Acquire, ReportKind::Installed, ReportKind::ExtractFailed})
        reportUpdateResult(kind);
    EXPECT_TRUE(server.targets().isEmpty());

    // No server at all: the transfer's error stands where the status would.
    setUpdateCheckBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort()));
    EXPECT_EQ(checkWithStdout(QStringLiteral("1.0.0"), &printed), QString());
    // When nothing answers, 7 is printed where the HTTP status would stand.
    EXPECT_EQ(printed.rfind("iRet=7  url=http://127.0.0.1:", 0), 0u) << printed;
    EXPECT_TRUE(currentUpdateInfo().empty);
}

// Acquire goes to "/acquire" and every other kind to "/report". Four kinds add scode and s in
// front of the shared items, and both Extracted and ExtractFailed add nothing.
TEST(UpdateCheck, ReportsCarryTheirItemsInFixedOrder) {
    UpdateServer server;
    server.answer(R"({"updateInfo":"1.2.4","r":17})");
    std::string printed;
    ASSERT_EQ(checkWithStdout(QStringLiteral("1.0.0.7"), &printed), QStringLiteral("1.2.4"));
    // guid is the lower-case MD5 hex of the machine uuid.
    const QString guid = md5Hex(machineUuid().toUtf8());
    // MD5("15ed" "17" salt) without its first four digits, behind "15ed".
    const QString n = QStringLiteral("15ed1694745bfbbc8af8828c84407b79");

    struct Case {
        ReportKind kind;
        const char *path;
        const char *leading;
    };
    const Case cases[] = {
        {ReportKind::Acquire, "/acquire", ""},
        {ReportKind::Downloaded, "/report", "scode=900&s=1&"},
        {ReportKind::DownloadFailed, "/report", "scode=203&s=0&"},
        {ReportKind::Installed, "/report", "scode=901&s=1&"},
        {ReportKind::InstallFailed, "/report", "scode=308&s=0&"},
        {ReportKind::Extracted, "/report", ""},
        {ReportKind::ExtractFailed, "/report", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Clearing before each kind means exactly one recorded target belongs to that kind.
        server.clear();
        testing::internal::CaptureStdout();
        reportUpdateResult(c.kind);
        printed = testing::internal::GetCapturedStdout();
        const QStringList targets = server.targets();
        ASSERT_EQ(targets.size(), 1);
        const QString expected =
            QStringLiteral(
                "^%1\\?%2r=17&n=%3&sv=1\\.0\\.0&tv=1\\.2\\.4&guid=%4&pid=wrenkit-pc&t=\\d{14}&uid=0$")
                .arg(QString::fromLatin1(c.path), QString::fromLatin1(c.leading), n, guid);
        EXPECT_TRUE(QRegularExpression(expected).match(targets.front()).hasMatch())
            << targets.front().toStdString();
        // n stays the same in every case because it depends on r alone, not on the kind or on t.
        EXPECT_EQ(printed, "iRet=200  url=" + (server.baseUrl() + targets.front()).toStdString() + "\n");
    }
}

// A string "r" is sent as written. A missing "r" and a null "r" both give an empty r= and
// therefore the same n, which differs from the n for "rule-9".
TEST(UpdateCheck, RuleIdBecomesTextInReports) {
    struct Case {
        const char *answer;
        const char *r;
        const char *n;
    };
    const Case cases[] = {
        {R"({"updateInfo":"1.2.4","r":"rule-9"})", "rule-9", "15ed93a15853d82f369852581c3f4782"},
        {R"({"updateInfo":"1.2.4"})", "", "15ed439910cec3003b554344a9f7c54f"},
        {R"({"updateInfo":"1.2.4","r":null})", "", "15ed439910cec3003b554344a9f7c54f"},
    };
    UpdateServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        server.answer(c.answer);
        std::string printed;
        ASSERT_EQ(checkWithStdout(QStringLiteral("1.1.0"), &printed), QStringLiteral("1.2.4"));
        server.clear();
        testing::internal::CaptureStdout();
        reportUpdateResult(ReportKind::Extracted);
        testing::internal::GetCapturedStdout();
        const QStringList targets = server.targetsOf(QStringLiteral("/report"));
        ASSERT_EQ(targets.size(), 1);
        EXPECT_TRUE(targets.front().startsWith(QStringLiteral("/report?r=%1&n=%2&sv=1.1.0&tv=1.2.4&guid=")
                                                   .arg(QString::fromLatin1(c.r), QString::fromLatin1(c.n))))
            << targets.front().toStdString();
    }
}

} // namespace
