// Removal of an install: what the install made goes, what the user put beside
// it stays.
#include "base/command_line.h"
#include "base/uninstall_entry.h"
#include "base/user_data.h"
#include "bootstrap/product.h"
#include "i18n/string_table.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/bootstrap/registration_fixture.h"
#include "tests/support/progress_recorder.h"

#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using registrationtest::RegistrationSandbox;

bool exists(const QString &path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString in(const QString &folder, const QString &name) {
    return folder + QLatin1Char('/') + name;
}

/// An install as the install mode leaves it in `root`: the tool and a staged
/// copy, versions.ini, two listed versions, registration, shortcuts and cached
/// packages.
void makeInstall(const RegistrationSandbox &sandbox, CProduct &product) {
    const QString root = product.rootDirectory();
    const QString hash = QStringLiteral("00");
    ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("1.0.1"),
                                            producttest::packageXml("core", "1", hash)));
    ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("1.0.0"),
                                            producttest::packageXml("core", "0", hash)));
    ASSERT_TRUE(producttest::writeVersionsIni(root, QStringLiteral("1.0.1, 1.0.0")));
    ASSERT_TRUE(registrationtest::placeTool(product.executablePath()));
    ASSERT_TRUE(testsupport::writeFile(product.executablePath() + QStringLiteral(".pending"), "staged"));
    ASSERT_TRUE(testsupport::writeFile(in(userDataDirectory(), "packages/core/1.7z"), "7z"));
    ASSERT_TRUE(testsupport::writeFile(in(userDataDirectory(), "config.ini"), "[General]\ndebugUpdate=1\n"));
    ASSERT_TRUE(product.registerProduct(CProduct::RegisterAll));
    ASSERT_TRUE(product.createShortcuts());
    ASSERT_EQ(registeredToolPath(), product.executablePath());
    ASSERT_TRUE(exists(sandbox.urlHandler()));
}

void expectRegistrationGone(const RegistrationSandbox &sandbox) {
    EXPECT_TRUE(registeredToolPath().isEmpty());
    const std::unique_ptr<QSettings> entries = openUninstallSettings();
    EXPECT_FALSE(entries->childGroups().contains(QStringLiteral("wrenkit")));
    QSettings classes(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Classes"),
                      QStringLiteral("wrenkit"));
    EXPECT_TRUE(classes.allKeys().isEmpty()) << classes.allKeys().join(',').toStdString();
    for (const QString &folder : {sandbox.desktop(), sandbox.applications()}) {
        // The created name and the display name, which differ in letter case in
        // some languages.
        for (const char *key : {"rc_str_ProductDesktopShortcutName", "rc_str_ProductDisplayName"}) {
            const QString name = StringTable::text(QLatin1String(key)) + QStringLiteral(".desktop");
            EXPECT_FALSE(exists(in(folder, name))) << in(folder, name).toStdString();
        }
    }
    EXPECT_FALSE(exists(sandbox.urlHandler()));
    EXPECT_FALSE(
        QString::fromUtf8(testsupport::readFile(sandbox.mimeappsList())).contains("wrenkit-url-handler"));
    EXPECT_FALSE(exists(in(userDataDirectory(), "packages")));
    EXPECT_TRUE(QFileInfo(in(userDataDirectory(), "config.ini")).isFile())
        << "plain files of the data folder stay";
}

TEST(Uninstall, RemovesWhatTheInstallMadeAndKeepsTheUsersFiles) {
    RegistrationSandbox sandbox;
    const QString root = sandbox.home().root() + QStringLiteral("/Program Files/Quorvia");
    testsupport::ProgressRecorder listener;
    CProduct product(root, &listener);
    makeInstall(sandbox, product);
    // A version that loads but is no longer listed is still the install's.
    ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("0.9.0")));
    // What the user keeps in the install root.
    ASSERT_TRUE(testsupport::writeFile(in(root, "notes.txt"), "mine"));
    ASSERT_TRUE(testsupport::writeFile(in(root, "projects/a.qv"), "mine"));
    // A shortcut named after the display name, which differs from the created
    // one in letter case in some languages.
    const QString displayNamed = StringTable::text(QStringLiteral("rc_str_ProductDisplayName")) + ".desktop";
    ASSERT_TRUE(testsupport::writeFile(in(sandbox.desktop(), displayNamed), "[Desktop Entry]\n"));
    // Another program's default link handlers stay.
    {
        QFile list(sandbox.mimeappsList());
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write("x-scheme-handler/other=other.desktop\n");
    }

    EXPECT_TRUE(product.uninstall());
    const size_t posted = listener.progressLines().size();

    for (const char *gone : {"wrenkit", "wrenkit.pending", "versions.ini", "1.0.1", "1.0.0", "0.9.0"})
        EXPECT_FALSE(exists(in(root, gone))) << gone;
    EXPECT_EQ(testsupport::readFile(in(root, "notes.txt")), QByteArray("mine"));
    EXPECT_EQ(testsupport::readFile(in(root, "projects/a.qv")), QByteArray("mine"));
    expectRegistrationGone(sandbox);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(sandbox.mimeappsList()))
                    .contains("x-scheme-handler/other=other.desktop"));

    // The reporter has acknowledged its stop: nothing follows the return.
    QThread::msleep(500);
    EXPECT_EQ(listener.progressLines().size(), posted);
    for (const testsupport::ProgressRecorder::Call &line : listener.progressLines()) {
        EXPECT_EQ(line.stage, 4);
        EXPECT_EQ(line.code, 0);
        EXPECT_EQ(line.text, StringTable::text(QStringLiteral("rc_str_uninstalling")));
    }
}

TEST(Uninstall, RemovesTheRootWhenNothingElseIsInIt) {
    RegistrationSandbox sandbox;
    const QString root = sandbox.home().root() + QStringLiteral("/Quorvia");
    CProduct product(root);
    makeInstall(sandbox, product);
    EXPECT_TRUE(product.uninstall());
    EXPECT_FALSE(exists(root));
    expectRegistrationGone(sandbox);
}

// Started from a folder that holds no install (a downloads folder), the
// uninstall takes nothing from that folder, not even the tool itself.
TEST(Uninstall, DeletesNothingInAFolderThatIsNoInstallRoot) {
    RegistrationSandbox sandbox;
    CProduct installed(sandbox.home().root() + QStringLiteral("/Quorvia"));
    makeInstall(sandbox, installed);
    const QString downloads = sandbox.home().home() + QStringLiteral("/Downloads");
    CProduct product(downloads);
    ASSERT_TRUE(registrationtest::placeTool(product.executablePath()));
    ASSERT_TRUE(testsupport::writeFile(in(downloads, "wrenkit.pending"), "someone else's"));
    ASSERT_TRUE(testsupport::writeFile(in(downloads, "holiday.jpg"), "photo"));
    // Even a folder there that looks like a version is not the install's.
    ASSERT_TRUE(producttest::installVersion(downloads, QStringLiteral("2.0.0")));

    EXPECT_TRUE(product.uninstall());

    for (const char *kept :
         {"wrenkit", "wrenkit.pending", "holiday.jpg", "2.0.0/manifest.xml", "2.0.0/libquorvia.so"})
        EXPECT_TRUE(QFileInfo(in(downloads, kept)).isFile()) << kept;
}

// An install root is also recognised by the registration naming its tool, and
// a version folder that is a link goes as a link.
TEST(Uninstall, RootOfTheRegisteredToolWithoutVersionsFile) {
    RegistrationSandbox sandbox;
    const QString root = sandbox.home().root() + QStringLiteral("/Quorvia");
    const QString elsewhere = sandbox.home().root() + QStringLiteral("/shared/1.0.3");
    ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("1.0.2")));
    ASSERT_TRUE(producttest::installVersion(sandbox.home().root() + QStringLiteral("/shared"),
                                            QStringLiteral("1.0.3")));
    ASSERT_TRUE(QFile::link(elsewhere, in(root, "1.0.3")));
    ASSERT_TRUE(testsupport::writeFile(in(root, "notes.txt"), "mine"));
    CProduct product(root);
    ASSERT_TRUE(registrationtest::placeTool(product.executablePath()));
    ASSERT_TRUE(product.registerProduct(CProduct::RegisterAll));

    EXPECT_TRUE(product.uninstall());

    EXPECT_FALSE(exists(in(root, "wrenkit")));
    EXPECT_FALSE(exists(in(root, "1.0.2")));
    EXPECT_FALSE(exists(in(root, "1.0.3")));
    EXPECT_TRUE(QFileInfo(in(elsewhere, "manifest.xml")).isFile())
        << "the link's target is not the install's";
    EXPECT_TRUE(QFileInfo(in(root, "notes.txt")).isFile());
    EXPECT_TRUE(registeredToolPath().isEmpty());
}

} // namespace
