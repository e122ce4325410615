/*
 * Table-driven test of chooseLanguage fed by platform::systemDefaultLocaleName. Each case writes
 * its own debug.ini and two locale files into a fresh temporary folder. The cases show that a lang
 * entry in debug.ini, at top level or under [General], wins only when it exactly names a supported
 * language. Otherwise the system locale's LANG decides, and en-US is the fallback.
 */
#include "i18n/language.h"
#include "platform/system_locale.h"

#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A field left as nullopt means that file is never written, so the reader sees a missing file, not
// an empty one.
struct LanguageCase {
    const char *name;
    std::optional<QByteArray> debugIni;      // nullopt: no debug.ini at all
    std::optional<QByteArray> localeConf;    // /etc/locale.conf stand-in
    std::optional<QByteArray> defaultLocale; // /etc/default/locale stand-in
    const char *expected;
};

// Each case writes real files and goes through the same reading code the
// program uses; only their location is steered.
TEST(LanguageChoice, Table) {
    // The locale cases show how LANG is read. Quotes, an export prefix and an encoding or
    // @modifier suffix are all ignored. locale.conf is read first, and the second file is used
    // only when the first has no LANG line. zh_TW, en_GB and C map to en-US, as does a lang value
    // that differs in case, such as ru-ru.
    const LanguageCase cases[] = {
        {"lang wins over the locale", QByteArray("lang=ru-RU\n"), QByteArray("LANG=zh_CN.UTF-8\n"),
         std::nullopt, "ru-RU"},
        {"lang under [General]", QByteArray("[General]\nlang=id-ID\n"), std::nullopt, std::nullopt, "id-ID"},
        {"lang matched exactly only", QByteArray("lang=ru-ru\n"), QByteArray("LANG=id_ID.UTF-8\n"),
         std::nullopt, "id-ID"},
        {"unsupported lang", QByteArray("lang=de-DE\n"), std::nullopt, std::nullopt, "en-US"},
        {"lang in another section", QByteArray("[Other]\nlang=ru-RU\n"), std::nullopt, std::nullopt, "en-US"},
        {"Indonesian system locale", std::nullopt, QByteArray("LANG=id_ID.UTF-8\n"), std::nullopt, "id-ID"},
        {"Chinese (Taiwan)", std::nullopt, QByteArray("LANG=zh_TW.UTF-8\n"), std::nullopt, "en-US"},
        {"Chinese (China), Debian file", std::nullopt, std::nullopt,
         QByteArray("#  File generated\nLANG=zh_CN.UTF-8\n"), "zh-CN"},
        {"quoted and exported", std::nullopt, QByteArray("export LANG=\"ru_RU.UTF-8\"\n"), std::nullopt,
         "ru-RU"},
        {"modifier", std::nullopt, QByteArray("LANG=ru_RU@euro\n"), std::nullopt, "ru-RU"},
        {"locale.conf comes first", std::nullopt, QByteArray("LANG=id_ID.UTF-8\n"),
         QByteArray("LANG=ru_RU.UTF-8\n"), "id-ID"},
        {"no LANG in locale.conf", std::nullopt, QByteArray("LC_TIME=ru_RU.UTF-8\n"),
         QByteArray("LANG=ru_RU.UTF-8\n"), "ru-RU"},
        {"C locale", std::nullopt, QByteArray("LANG=C.UTF-8\n"), std::nullopt, "en-US"},
        {"British English", std::nullopt, QByteArray("LANG=en_GB.UTF-8\n"), std::nullopt, "en-US"},
        {"the user's LANG is not the system's", std::nullopt, std::nullopt, std::nullopt, "en-US"},
    };
    // The user's environment must not leak into the system locale.
    qputenv("LANG", "ru_RU.UTF-8");
    // The temporary folder is recreated for each case, so files written by one case never reach
    // the next.
    for (const LanguageCase &c : cases) {
        testsupport::ScopedTempDir dir;
        const QString ini = dir.filePath(QStringLiteral("debug.ini"));
        const QString conf = dir.filePath(QStringLiteral("locale.conf"));
        const QString deflt = dir.filePath(QStringLiteral("locale"));
        if (c.debugIni) {
            ASSERT_TRUE(testsupport::writeFile(ini, *c.debugIni));
        }
        if (c.localeConf) {
            ASSERT_TRUE(testsupport::writeFile(conf, *c.localeConf));
        }
        if (c.defaultLocale) {
            ASSERT_TRUE(testsupport::writeFile(deflt, *c.defaultLocale));
        }
        // The order of the two paths in the list sets their priority; the "locale.conf comes
        // first" case relies on conf coming before deflt.
        EXPECT_EQ(chooseLanguage(ini, platform::systemDefaultLocaleName({conf, deflt})),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

} // namespace
