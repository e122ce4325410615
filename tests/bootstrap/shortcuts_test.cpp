// Shortcuts of the product on the desktop and in the applications menu.
#include "bootstrap/product.h"
#include "bootstrap/shortcuts.h"
#include "i18n/string_table.h"
#include "platform/executable.h"
#include "res/resource.h"
#include "tests/bootstrap/registration_fixture.h"
#include "tests/support/child_process.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using registrationtest::desktopEntryValue;
using registrationtest::RegistrationSandbox;

/// Runs desktop-file-validate on `path`; empty when it accepts the file (or is
/// not installed), its complaint otherwise.
QString validationProblem(const QString &path) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return QString();
    const testsupport::ChildResult result = testsupport::runChild(validator, {path});
    if (result.exitCode == 0 && !result.out.contains("error"))
        return QString();
    return QString::fromUtf8(result.out + result.err);
}

TEST(Shortcuts, DesktopAndMenuEntriesStartTheTool) {
    RegistrationSandbox sandbox;
    const QString root = sandbox.home().root() + QStringLiteral("/Program Files/Quorvia");
    CProduct product(root);
    EXPECT_TRUE(product.createShortcuts());

    const QString name = StringTable::text(QStringLiteral("rc_str_ProductDesktopShortcutName")) + ".desktop";
    EXPECT_EQ(shortcutFileName(), name);
    for (const QString &folder : {sandbox.desktop(), sandbox.applications()}) {
        SCOPED_TRACE(folder.toStdString());
        const QString path = folder + QLatin1Char('/') + name;
        ASSERT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(QFileInfo(path).isExecutable());
        EXPECT_EQ(desktopEntryValue(path, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(desktopEntryValue(path, QStringLiteral("Name")),
                  StringTable::text(QStringLiteral("rc_str_ProductDisplayName")));
        EXPECT_EQ(desktopEntryValue(path, QStringLiteral("Exec")),
                  QLatin1Char('"') + root + QStringLiteral("/wrenkit\""));
        const QString icon = desktopEntryValue(path, QStringLiteral("Icon"));
        EXPECT_TRUE(QFileInfo(icon).isAbsolute()) << icon.toStdString();
        EXPECT_EQ(testsupport::readFile(icon), loadResource(QStringLiteral("res/icon.png")));
        EXPECT_TRUE(icon.startsWith(sandbox.home().dataHome() + QStringLiteral("/icons/")))
            << icon.toStdString();
        const QString problem = validationProblem(path);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // Made again over an old one, the entry is rewritten in full.
    const QString onDesktop = sandbox.desktop() + QLatin1Char('/') + name;
    ASSERT_TRUE(testsupport::writeFile(onDesktop, "[Desktop Entry]\nExec=/old/path\n"));
    EXPECT_TRUE(product.createShortcuts());
    EXPECT_EQ(desktopEntryValue(onDesktop, QStringLiteral("Exec")),
              QLatin1Char('"') + root + QStringLiteral("/wrenkit\""));
}

// False only when no entry can be written at all; one place is enough.
TEST(Shortcuts, ReportsFailureOnlyWhenNoEntryCanBeMade) {
    struct Case {
        bool desktopBlocked;
        bool menuBlocked;
        bool expected;
    };
    for (const Case &c : {Case{true, false, true}, Case{false, true, true}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.desktopBlocked << c.menuBlocked);
        RegistrationSandbox sandbox;
        // A plain file where the folder should be stops even root from writing into it.
        if (c.desktopBlocked) {
            ASSERT_TRUE(testsupport::writeFile(sandbox.desktop(), "not a folder"));
        }
        if (c.menuBlocked) {
            ASSERT_TRUE(testsupport::writeFile(sandbox.applications(), "not a folder"));
        }
        CProduct product(sandbox.home().root() + QStringLiteral("/root"));
        EXPECT_EQ(product.createShortcuts(), c.expected);
        EXPECT_EQ(QFileInfo(sandbox.desktop() + QLatin1Char('/') + shortcutFileName()).isFile(),
                  !c.desktopBlocked);
        EXPECT_EQ(QFileInfo(sandbox.applications() + QLatin1Char('/') + shortcutFileName()).isFile(),
                  !c.menuBlocked);
    }
}

TEST(Shortcuts, CreateShortcutVerbRestoresOnlyAMissingDesktopEntry) {
    RegistrationSandbox sandbox;
    const QString onDesktop = sandbox.desktop() + QLatin1Char('/') + shortcutFileName();
    const QString inMenu = sandbox.applications() + QLatin1Char('/') + shortcutFileName();

    // An entry of exactly that name stays as the user left it, and nothing else is made.
    ASSERT_TRUE(testsupport::writeFile(onDesktop, "user's own"));
    EXPECT_EQ(runCreateShortcutVerb(), 0);
    EXPECT_EQ(testsupport::readFile(onDesktop), QByteArray("user's own"));
    EXPECT_FALSE(QFileInfo::exists(inMenu));

    // Another letter case is another file here: the shortcut is restored.
    ASSERT_TRUE(
        QFile::rename(onDesktop, sandbox.desktop() + QLatin1Char('/') + shortcutFileName().toUpper()));
    EXPECT_EQ(runCreateShortcutVerb(), 0);
    const QString tool = platform::executableDirectory() + QStringLiteral("/wrenkit");
    EXPECT_EQ(desktopEntryValue(onDesktop, QStringLiteral("Exec")),
              QLatin1Char('"') + tool + QLatin1Char('"'));
    EXPECT_EQ(desktopEntryValue(inMenu, QStringLiteral("Exec")), QLatin1Char('"') + tool + QLatin1Char('"'));
}

} // namespace
