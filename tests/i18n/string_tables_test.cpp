// The four embedded string tables, checked against the en-US reference.
#include "i18n/json_variant.h"
#include "i18n/string_table.h"
#include "res/resource.h"

#include <QRegularExpression>
#include <QStringList>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Reference keys and English texts, in the order every table file must list them; the table test
// compares members by position, so the order matters as much as the text.
const std::vector<std::pair<const char *, const char *>> &englishTable() {
    static const std::vector<std::pair<const char *, const char *>> table = {
        {"rc_str_install", "Install"},
        {"rc_str_brower", "Scan"},
        {"rc_str_retry", "Retry"},
        {"rc_str_uninstall_cancel", "Cancel"},
        {"rc_str_uninstall", "Uninstall"},
        {"rc_str_installWindowTitle", "Install Quorvia"},
        {"rc_str_uninstallWindowTitle", "Uninstall Quorvia"},
        {"rc_str_environmentStart", "Check environment"},
        {"rc_str_environmentCreateDirectoryFailed",
         "Environment create directory failed,check and try again"},
        {"rc_str_versionsFileStart", "Check version"},
        {"rc_str_versionsFileOpenFailed", "Versions file open failed"},
        {"rc_str_versionsFileDownloadFailed", "Versions file download failed"},
        {"rc_str_manifestStart", "Download manifest"},
        {"rc_str_manifestFailed", "Error download manifest"},
        {"rc_str_manifestParseFailed", "Manifest parse failed"},
        {"rc_str_downloadStart", "Start download"},
        {"rc_str_downloading", "Downloading %1...%2  %3"},
        {"rc_str_downloadFailed", "%1 download failed"},
        {"rc_str_extractStart", "Extracting resources"},
        {"rc_str_extracting", "Extracting %1...%2  %3"},
        {"rc_str_extractFailed", "Error extracting resources"},
        {"rc_str_installStart", "Start install %1"},
        {"rc_str_installFailed", "%1 install failed"},
        {"rc_str_installLast", "Install last"},
        {"rc_str_ProductDisplayName", "Quorvia"},
        {"rc_str_checkConnective", "Check connective"},
        {"rc_str_checkConnectiveFailed", "Check connective failed, check the settings."},
        {"rc_str_uninstallProductIsRunning", "Quorvia is running,please exit all processes and try again."},
        {"rc_str_uninstalling", "Uninstalling"},
        {"rc_str_ProductPublisher", "ZK Inc"},
        {"rc_str_reason_title", "Resons of uninstallation? (Multiple choices)"},
        {"rc_str_reason1", "Unclear sound"},
        {"rc_str_reason2", "Sound slows and delays"},
        {"rc_str_reason3", "Crash, instability"},
        {"rc_str_reason4", "Page abnormally displays"},
        {"rc_str_reason5", "Missing function"},
        {"rc_str_otherReason", "Other reasons"},
        {"rc_str_finishedUninstall", "Finish uninstall"},
        {"rc_str_ProductDesktopShortcutName", "QuorVia"},
        {"rc_str_SpaceInvaliable",
         "In selected disk partition space insufficient,please check and try again"},
        {"rc_str_PathInvalid", "Format of input path is incorrect,please check and try again!"},
        {"rc_str_PathDiskError", "The selected disk partition does not exist,please check and try again!"},
        {"rc_str_PathContainInvalidChar", "Selected path contains illegal characters:/:*?\"<>|"},
    };
    return table;
}

// Members in file order, which a QVariantMap would not keep.
std::vector<std::pair<QString, QString>> membersInOrder(const QByteArray &json) {
    std::vector<std::pair<QString, QString>> members;
    rapidjson::Document doc;
    doc.Parse(json.constData(), static_cast<std::size_t>(json.size()));
    // On a parse error, or when the top level is not an object, the result is empty, and the
    // caller's size assertion then fails.
    if (doc.HasParseError() || !doc.IsObject())
        return members;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        // A value that is not a string becomes an empty QString, which the non-empty check on each
        // member then rejects.
        const QString value =
            it->value.IsString()
                ? QString::fromUtf8(it->value.GetString(), static_cast<int>(it->value.GetStringLength()))
                : QString();
        members.emplace_back(QString::fromUtf8(it->name.GetString()), value);
    }
    return members;
}

// Collects "%" followed by one digit, in order of appearance. For example, "Downloading %1...%2
// %3" gives [%1, %2, %3]. The lists are compared whole, so a translation must keep both the set
// and the order of its placeholders.
QStringList placeholders(const QString &text) {
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%[0-9]")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    return found;
}

// Returns the value of the first member with that key, or an empty string when the key is absent.
QString value(const std::vector<std::pair<QString, QString>> &members, const char *key) {
    for (const auto &m : members)
        if (m.first == QLatin1String(key))
            return m.second;
    return QString();
}

// U+00A0, the no-break space.
const QString kNbsp(QChar(0x00A0));

TEST(StringTables, EveryTableCarriesTheSameKeysAndPlaceholdersAsEnglish) {
    const auto &english = englishTable();
    ASSERT_EQ(english.size(), 43u);
    // The list order is fixed, and it is also the order the loop below visits the tables.
    ASSERT_EQ(supportedLanguages(), (QStringList{QStringLiteral("zh-CN"), QStringLiteral("en-US"),
                                                 QStringLiteral("ru-RU"), QStringLiteral("id-ID")}));

    for (const QString &language : supportedLanguages()) {
        SCOPED_TRACE(language.toStdString());
        const QByteArray bytes = loadResource(QStringLiteral("res/%1.json").arg(language));
        ASSERT_FALSE(bytes.isEmpty());
        // A leading byte-order mark is not allowed; variantFromJson would reject the whole file
        // because of it.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(variantFromJson(bytes).userType(), QMetaType::QVariantMap);
        EXPECT_EQ(StringTable::load(language).size(), 43);

        const auto members = membersInOrder(bytes);
        // Same member count as the English reference, so the index comparisons below stay in
        // range.
        ASSERT_EQ(members.size(), english.size());
        for (std::size_t i = 0; i < english.size(); ++i) {
            const QString key = QString::fromUtf8(english[i].first);
            const QString reference = QString::fromUtf8(english[i].second);
            const QString text = members[i].second;
            SCOPED_TRACE(key.toStdString());
            // Each key must sit at the same position as in the reference, not merely appear
            // somewhere in the file.
            EXPECT_EQ(members[i].first, key);
            EXPECT_FALSE(text.trimmed().isEmpty());
            if (language == QLatin1String("en-US")) {
                EXPECT_EQ(text, reference);
            }
            EXPECT_EQ(placeholders(text), placeholders(reference));
            // The status lines keep a two-character gap before the remaining time.
            const int gap = text.indexOf(QLatin1String("%3"));
            if (gap >= 0) {
                // At least three characters must come before %3, so at(gap - 3) stays in range.
                ASSERT_GE(gap, 3);
                EXPECT_TRUE(text.at(gap - 1).isSpace() && text.at(gap - 2).isSpace() &&
                            !text.at(gap - 3).isSpace())
                    << text.toStdString();
            }
        }
    }
}

TEST(StringTables, TellingRows) {
    const auto zh = membersInOrder(loadResource(QStringLiteral("res/zh-CN.json")));
    // The zh-CN table has its own product name in the display, shortcut and window-title rows,
    // unlike the other tables.
    EXPECT_EQ(value(zh, "rc_str_ProductDisplayName"), QStringLiteral("VD录制"));
    EXPECT_EQ(value(zh, "rc_str_ProductDesktopShortcutName"), QStringLiteral("VD录制"));
    EXPECT_EQ(value(zh, "rc_str_installWindowTitle"), QStringLiteral("安装VD录制"));
    EXPECT_EQ(value(zh, "rc_str_uninstallWindowTitle"), QStringLiteral("卸载VD录制"));
    EXPECT_TRUE(value(zh, "rc_str_uninstallProductIsRunning").contains(QStringLiteral("VD录制")));
    EXPECT_EQ(value(zh, "rc_str_install"), QStringLiteral("立即安装"));
    EXPECT_EQ(value(zh, "rc_str_downloading"), QStringLiteral("正在下载 %1...%2  %3"));

    // The ru-RU and id-ID tables keep the English display and shortcut names unchanged.
    for (const char *language : {"ru-RU", "id-ID"}) {
        const auto table =
            membersInOrder(loadResource(QStringLiteral("res/%1.json").arg(QLatin1String(language))));
        EXPECT_EQ(value(table, "rc_str_ProductDisplayName"), QStringLiteral("Quorvia")) << language;
        EXPECT_EQ(value(table, "rc_str_ProductDesktopShortcutName"), QStringLiteral("QuorVia")) << language;
    }

    const auto ru = membersInOrder(loadResource(QStringLiteral("res/ru-RU.json")));
    // In these Russian texts, %1 must have a no-break space directly before it or after it.
    for (const char *key : {"rc_str_downloading", "rc_str_downloadFailed", "rc_str_installStart"})
        EXPECT_TRUE(value(ru, key).contains(kNbsp + QStringLiteral("%1")) ||
                    value(ru, key).contains(QStringLiteral("%1") + kNbsp))
            << key;

    // The publisher row and the tail of the invalid-character message must be identical in every
    // table, English included.
    for (const QString &language : supportedLanguages()) {
        const auto table = membersInOrder(loadResource(QStringLiteral("res/%1.json").arg(language)));
        EXPECT_EQ(value(table, "rc_str_ProductPublisher"), QStringLiteral("ZK Inc"))
            << language.toStdString();
        EXPECT_TRUE(value(table, "rc_str_PathContainInvalidChar").endsWith(QStringLiteral(":/:*?\"<>|")))
            << language.toStdString();
    }
}

} // namespace
