/*
 * Tests how the statistics endpoint is chosen. The system default locale, read from a locale file
 * and not from the user's LANG or LC_ALL, decides it: in the cases shown only zh_CN picks the
 * China endpoint, and a statUrl from debug.ini beside the executable overrides both. ScopedEnv
 * sets a user variable for one case and restores it afterwards, so the cases and later tests do
 * not see each other's values.
 */
#include "stat/statistics_endpoint.h"

#include "platform/system_locale.h"
#include "tests/stat/stat_probe.h"

#include "wrenkit_config.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the object's lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        // had_ and old_ are taken before the change, so the destructor can unset a variable that
        // did not exist instead of leaving it set to empty.
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

TEST(StatisticsEndpoint, SystemLocaleDecidesNotTheUsers) {
    const struct {
        const char *systemLang;
        const char *userLang;
        const char *endpoint;
    } cases[] = {
        {"zh_CN.UTF-8", "en_US.UTF-8", WRENKIT_STAT_URL_CN},
        {"en_US.UTF-8", "zh_CN.UTF-8", WRENKIT_STAT_URL},
        {"zh_TW.UTF-8", "zh_CN.UTF-8", WRENKIT_STAT_URL},
        {"C.UTF-8", "zh_CN.UTF-8", WRENKIT_STAT_URL},
    };
    testsupport::ScopedTempDir dir;
    const QString localeFile = dir.filePath(QStringLiteral("locale"));
    for (const auto &c : cases) {
        // Each case rewrites the same locale file. The ScopedEnv objects live inside the loop
        // body, so both variables are restored at the end of every pass.
        ASSERT_TRUE(testsupport::writeFile(localeFile, QByteArray("LANG=") + c.systemLang + "\n"));
        const ScopedEnv lang("LANG", c.userLang);
        const ScopedEnv all("LC_ALL", c.userLang);
        // The locale reader gets the temp file, so the machine's real system locale plays no part;
        // the empty second argument means there is no override.
        EXPECT_EQ(chooseStatisticsEndpoint(platform::systemDefaultLocaleName({localeFile}), QString()),
                  QString::fromLatin1(c.endpoint))
            << c.systemLang << " / " << c.userLang;
    }
}

TEST(StatisticsEndpoint, StatUrlReplacesBothEndpoints) {
    const QString own = QStringLiteral("http://127.0.0.1:8080/c.gif");
    EXPECT_EQ(chooseStatisticsEndpoint(QStringLiteral("zh-CN"), own), own);
    EXPECT_EQ(chooseStatisticsEndpoint(QStringLiteral("en-US"), own), own);
}

TEST(StatisticsEndpoint, ReadsDebugIniBesideTheExecutable) {
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_FALSE(probe.isEmpty());
    QProcessEnvironment chineseUser;
    chineseUser.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    chineseUser.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));

    // The child runs with Chinese user variables. The expected value is worked out by the same
    // chooser from this machine's system locale, so the test holds on any machine.
    const testsupport::ChildResult plain =
        testsupport::runChild(probe, {QStringLiteral("endpoint")}, chineseUser);
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(plain.out.trimmed()),
              chooseStatisticsEndpoint(platform::systemDefaultLocaleName(), QString()));

    // Port 9 is only printed and compared here.
    ASSERT_TRUE(statprobe::pointAt(probe, QStringLiteral("http://127.0.0.1:9/c.gif")));
    const testsupport::ChildResult pointed =
        testsupport::runChild(probe, {QStringLiteral("endpoint")}, chineseUser);
    EXPECT_EQ(pointed.out.trimmed().toStdString(), "http://127.0.0.1:9/c.gif");
}

} // namespace
