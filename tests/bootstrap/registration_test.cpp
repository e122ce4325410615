// Registration of an install root with the desktop: the uninstall entry, the
// URL protocol and its link handler.
#include "base/command_line.h"
#include "base/uninstall_entry.h"
#include "bootstrap/product.h"
#include "i18n/string_table.h"
#include "tests/bootstrap/registration_fixture.h"
#include "wrenkit_config.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using registrationtest::RegistrationSandbox;

// Looks a key up in the string table; expectations are built from this rather than from fixed
// text.
QString text(const char *key) {
    return StringTable::text(QLatin1String(key));
}

// Reads one value of the uninstall entry through the product's own settings opener; the "wrenkit/"
// prefix selects the entry's group, and an absent value gives an invalid QVariant.
QVariant entryValue(const QString &name) {
    const std::unique_ptr<QSettings> settings = openUninstallSettings();
    return settings->value(QStringLiteral("wrenkit/") + name);
}

// Lists only the direct keys of the "wrenkit" group, so the tests can count the values written and
// spot extra ones such as Distributor.
QStringList entryNames() {
    const std::unique_ptr<QSettings> settings = openUninstallSettings();
    settings->beginGroup(QStringLiteral("wrenkit"));
    return settings->childKeys();
}

// Reads the protocol's class keys through the settings library as organisation "Classes",
// application "wrenkit"; the sandbox points the user scope into its config home, where
// classesFile() finds the same file.
QVariant classesValue(const QString &key) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Classes"),
                       QStringLiteral("wrenkit"));
    return settings.value(key);
}

TEST(Registration, FullRegistrationWritesEveryValue) {
    struct Case {
        const char *root;
        bool quoted;
    };
    // One root has no blank and one has, so the program part of each command line is checked both
    // bare and quoted.
    for (const Case &c : {Case{"Quorvia", false}, Case{"Program Files/Quorvia", true}}) {
        SCOPED_TRACE(c.root);
        RegistrationSandbox sandbox;
        const QString root = sandbox.home().root() + QLatin1Char('/') + QLatin1String(c.root);
        QDir().mkpath(root);
        CProduct product(root);
        const QString tool = root + QStringLiteral("/wrenkit");
        ASSERT_EQ(product.executablePath(), tool);
        EXPECT_TRUE(product.registerProduct(CProduct::RegisterAll));

        // For "Program Files/Quorvia" this is the tool path in double quotes; for "Quorvia" it is
        // the bare path.
        const QString program = c.quoted ? QLatin1Char('"') + tool + QLatin1Char('"') : tool;
        // If the key came back unresolved, the display name checks below would compare the key
        // with itself and pass for nothing.
        EXPECT_NE(text("rc_str_ProductDisplayName"), QStringLiteral("rc_str_ProductDisplayName"));
        const QMap<QString, QString> expected{
            {"DisplayIcon", tool},
            {"DisplayName", text("rc_str_ProductDisplayName")},
            {"NoModify", "1"},
            {"NoRepair", "1"},
            {"Publisher", text("rc_str_ProductPublisher")},
            {"URLInfoAbout", QStringLiteral(WRENKIT_PRODUCT_PAGE)},
            {"UninstallString", joinCommandLine(tool, {QStringLiteral("uninstall")})},
            {"DisplayVersion", "1.1.4"}, // no version was installed in this run
            {"Distributor", "web"},
        };
        // Comparing the count catches any value written beyond the nine expected ones.
        EXPECT_EQ(entryNames().size(), expected.size()) << entryNames().join(',').toStdString();
        // Through the settings library, and as the file under the config home holds them.
        QSettings file(sandbox.uninstallFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("CurrentVersion/Uninstall/wrenkit"));
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Each value is checked twice: through the product's settings opener and in the INI
            // file under the sandbox's config home.
            EXPECT_EQ(entryValue(it.key()).toString().toStdString(), it.value().toStdString());
            EXPECT_EQ(file.value(it.key()).toString().toStdString(), it.value().toStdString());
        }
        // NoModify must also read as the number 1, not only as the text "1".
        EXPECT_EQ(entryValue(QStringLiteral("NoModify")).toInt(), 1);
        // The program part is quoted exactly when the path holds a blank.
        const QString uninstall = entryValue(QStringLiteral("UninstallString")).toString();
        EXPECT_TRUE(uninstall.startsWith(program + QLatin1Char(' '))) << uninstall.toStdString();
        EXPECT_TRUE(uninstall.endsWith(QLatin1String(" uninstall"))) << uninstall.toStdString();
        // The entry names this tool, so the start-up hand-over finds it once it exists.
        EXPECT_EQ(splitCommandLine(entryValue(QStringLiteral("UninstallString")).toString()),
                  QStringList({tool, QStringLiteral("uninstall")}));

        EXPECT_EQ(classesValue(QStringLiteral("EditFlags")).toInt(), 2);
        // isValid tells a present but empty "URL Protocol" value from an absent key, which
        // toString alone cannot, since both give empty text.
        EXPECT_TRUE(classesValue(QStringLiteral("URL Protocol")).isValid());
        EXPECT_EQ(classesValue(QStringLiteral("URL Protocol")).toString(), QString());
        EXPECT_EQ(classesValue(QStringLiteral("shell/.")).toString(), QStringLiteral("open"));
        // The command passes the link as "%1" after the program part, quoted by the same rule as
        // the uninstall string.
        const QString command = joinCommandLine(tool, {QStringLiteral("%1")});
        EXPECT_TRUE(command.startsWith(program + QLatin1Char(' ')) && command.endsWith(QLatin1String(" %1")));
        EXPECT_EQ(classesValue(QStringLiteral("shell/open/command/.")).toString().toStdString(),
                  command.toStdString());
        QSettings classes(sandbox.classesFile(), QSettings::IniFormat);
        EXPECT_EQ(classes.value(QStringLiteral("shell/open/command/.")).toString().toStdString(),
                  command.toStdString());
        EXPECT_EQ(classes.value(QStringLiteral("EditFlags")).toInt(), 2);

        // The desktop's side of the protocol.
        EXPECT_EQ(registrationtest::desktopEntryValue(sandbox.urlHandler(), QStringLiteral("MimeType")),
                  QStringLiteral("x-scheme-handler/wrenkit;"));
        // Unlike the class command, the desktop entry's Exec always quotes the tool, even for a
        // root without a blank, and passes the link as %u.
        EXPECT_EQ(registrationtest::desktopEntryValue(sandbox.urlHandler(), QStringLiteral("Exec")),
                  QLatin1Char('"') + tool + QStringLiteral("\" %u"));
        // The handler must also be made the default for the wrenkit scheme in mimeapps.list, not
        // only be installed.
        EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(sandbox.mimeappsList()))
                        .contains(QStringLiteral("x-scheme-handler/wrenkit=wrenkit-url-handler.desktop")));
    }
}

// Which values a registration may write, given what the entry holds already.
TEST(Registration, FlagRulesAndTheBelongsToThisInstallTest) {
    // ThisTool places a tool at this root's path; ThisPathButMissing names that path but only
    // creates the root; OtherTool and OtherMissing name a tool elsewhere, present or not.
    enum class Entry { None, ThisTool, ThisPathButMissing, OtherTool, OtherMissing };
    struct Case {
        const char *name;
        int flags;
        Entry entry;
        // Set when DisplayVersion is rewritten to 1.1.4.
        bool entryRewritten;
        // Set when DisplayName and UninstallString are replaced by this install's values.
        bool fullEntryWritten;
        // Set when the class command and the URL handler file are written.
        bool protocolWritten;
    };
    // With the same flags, an existing entry's version is rewritten only for ThisTool; an entry
    // naming this path without a tool, or another copy, keeps "0.9.0". The full entry flag with
    // RegisterVersion takes over even another copy's entry.
    const Case cases[] = {
        {"protocol only", CProduct::RegisterUrlProtocol, Entry::None, false, false, true},
        {"nothing", 0, Entry::ThisTool, false, false, false},
        {"update of this install", 3, Entry::ThisTool, true, false, true},
        {"update, entry of another copy", 3, Entry::OtherTool, false, false, true},
        {"update, entry names this path but the file is gone", 3, Entry::ThisPathButMissing, false, false,
         true},
        {"update, entry names a missing tool", 3, Entry::OtherMissing, false, false, true},
        {"update without an entry", 3, Entry::None, false, false, true},
        {"version only, this install", CProduct::RegisterVersion, Entry::ThisTool, true, false, false},
        {"full entry takes over another copy's", CProduct::RegisterFullEntry | CProduct::RegisterVersion,
         Entry::OtherTool, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegistrationSandbox sandbox;
        // The blank in the root makes every command line built for it quoted.
        const QString root = sandbox.home().root() + QStringLiteral("/install root");
        const QString other = sandbox.home().root() + QStringLiteral("/elsewhere/wrenkit");
        CProduct product(root);
        QString named;
        switch (c.entry) {
        case Entry::None:
            break;
        case Entry::ThisTool:
            ASSERT_TRUE(registrationtest::placeTool(product.executablePath()));
            named = product.executablePath();
            break;
        case Entry::ThisPathButMissing:
            QDir().mkpath(root);
            named = product.executablePath();
            break;
        case Entry::OtherTool:
            ASSERT_TRUE(registrationtest::placeTool(other));
            named = other;
            break;
        case Entry::OtherMissing:
            named = other;
            break;
        }
        // Written for every state but None; an entry that is not fully rewritten must still hold
        // exactly this uninstall string.
        const QString oldUninstall = joinCommandLine(named, {QStringLiteral("uninstall")});
        if (c.entry != Entry::None)
            sandbox.writeEntry(
                {{"UninstallString", oldUninstall}, {"DisplayVersion", "0.9.0"}, {"DisplayName", "Old"}});

        EXPECT_TRUE(product.registerProduct(c.flags));

        // Without a prior entry and without a flag that rewrites it, no value may appear at all.
        if (c.entry == Entry::None && !c.entryRewritten) {
            EXPECT_TRUE(entryNames().isEmpty());
        } else {
            EXPECT_EQ(entryValue(QStringLiteral("DisplayVersion")).toString(),
                      c.entryRewritten ? QStringLiteral("1.1.4") : QStringLiteral("0.9.0"));
            EXPECT_EQ(entryValue(QStringLiteral("DisplayName")).toString(),
                      c.fullEntryWritten ? text("rc_str_ProductDisplayName") : QStringLiteral("Old"));
            EXPECT_EQ(entryValue(QStringLiteral("UninstallString")).toString(),
                      c.fullEntryWritten
                          ? joinCommandLine(product.executablePath(), {QStringLiteral("uninstall")})
                          : oldUninstall);
            // None of these flag sets adds a Distributor value, unlike RegisterAll in the first
            // test.
            EXPECT_FALSE(entryNames().contains(QStringLiteral("Distributor")));
        }
        // When the protocol is not written, the absent value's toString gives an empty QString.
        EXPECT_EQ(classesValue(QStringLiteral("shell/open/command/.")).toString(),
                  c.protocolWritten ? joinCommandLine(product.executablePath(), {QStringLiteral("%1")})
                                    : QString());
        EXPECT_EQ(QFileInfo::exists(sandbox.urlHandler()), c.protocolWritten);
    }
}

// The distributor tag is read once per process, so each scenario runs in a
// fresh process of its own.
TEST(Registration, DistributorSurvivesReRegistration) {
    // The threadsafe style starts the test binary anew for each death test, so the child reads the
    // distributor tag fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *stored;
        const char *expected;
    };
    // An empty stored tag gives "web", the value a first full registration writes when no tag was
    // stored.
    for (const Case &c : {Case{"partner-7", "partner-7"}, Case{"", "web"}}) {
        SCOPED_TRACE(c.stored);
        // The child reports through its exit code and a line on stderr, and EXPECT_EXIT requires
        // both; std::_Exit ends the child without running destructors, the sandbox's included.
        EXPECT_EXIT(
            {
                RegistrationSandbox sandbox;
                const QString root = sandbox.home().root() + QStringLiteral("/root");
                CProduct product(root);
                sandbox.writeEntry({{"Distributor", QString::fromUtf8(c.stored)}});
                product.registerProduct(CProduct::RegisterAll);
                // A second registration, as each update and reinstall does.
                product.registerProduct(CProduct::RegisterAll);
                const QString written = entryValue(QStringLiteral("Distributor")).toString();
                std::fprintf(stderr, "Distributor=%s\n", written.toUtf8().constData());
                std::fflush(stderr);
                std::_Exit(written == QLatin1String(c.expected) ? 0 : 1);
            },
            testing::ExitedWithCode(0), QStringLiteral("Distributor=%1\n").arg(c.expected).toStdString());
    }
}

} // namespace
