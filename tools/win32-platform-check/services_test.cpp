// The Windows system services against the real system (under Wine in CI): real
// processes, files, the registry, named mutexes and message-only windows.
#include "platform/clock.h"
#include "platform/dynamic_library.h"
#include "platform/executable.h"
#include "platform/file_access.h"
#include "platform/file_in_use.h"
#include "platform/free_space.h"
#include "platform/machine_lock.h"
#include "platform/process.h"
#include "platform/process_names.h"
#include "platform/rendezvous.h"
#include "platform/settings.h"
#include "platform/special_folders.h"
#include "platform/system_locale.h"
#include "platform/win32/command_line_quoting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <shellapi.h>

namespace {

QString self() {
    return platform::executablePath();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Waits up to five seconds for `condition`.
template <typename Condition> bool eventually(Condition condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

TEST(CommandLineQuoting, TheSystemSplitsItBackIntoTheSameArguments) {
    const QList<QStringList> cases = {
        {QStringLiteral("C:/Program Files/app.exe"), QStringLiteral("plain")},
        {QStringLiteral("app"), QString(), QStringLiteral("two words"), QStringLiteral("\ttab")},
        {QStringLiteral("app"), QStringLiteral("say \"hi\""), QStringLiteral("\\\"lead"),
         QStringLiteral("mid\\\\\"x")},
        {QStringLiteral("app"), QStringLiteral("C:\\dir with space\\"), QStringLiteral("C:\\plain\\"),
         QStringLiteral("\\\\server\\share")},
        {QStringLiteral("app"), QStringLiteral("\u00fcber \u4e16\u754c")},
    };
    for (const QStringList &arguments : cases) {
        const std::wstring line = platform::win32::quoteCommandLine(arguments).toStdWString();
        int count = 0;
        wchar_t **split = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        QStringList back;
        for (int i = 0; i < count; ++i)
            back << QString::fromWCharArray(split[i]);
        LocalFree(split);
        EXPECT_EQ(back, arguments) << QString::fromStdWString(line).toStdString();
    }
}

TEST(Processes, ChildGetsItsArgumentsAndItsExitCodeComesBack) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("arguments.txt"));
    const QStringList arguments = {QStringLiteral("a b"), QStringLiteral("q\"uote"),
                                   QStringLiteral("back\\slash\\"), QString(),
                                   QStringLiteral("\u00e9t\u00e9")};
    const int status =
        platform::spawnAndWait(QStringList{self(), QStringLiteral("--write-arguments"), out} + arguments);
    EXPECT_EQ(status, 7);
    const QStringList seen = QString::fromUtf8(readFile(out)).split(QLatin1Char('\n'));
    // The program is started by its native path; the rest arrives exactly as given.
    EXPECT_EQ(QDir::fromNativeSeparators(seen.value(0)), self());
    const QStringList expected = QStringList{QStringLiteral("--write-arguments"), out} + arguments;
    EXPECT_EQ(seen.mid(1), expected);
    EXPECT_EQ(platform::spawnAndWait({dir.filePath(QStringLiteral("missing.exe"))}), -1);
    EXPECT_EQ(platform::spawnDetached({dir.filePath(QStringLiteral("missing.exe"))}), 0);
}

TEST(Processes, SnapshotFindsADetachedChildByItsExecutableAndKillEndsIt) {
    const platform::FileIdentity own = platform::fileIdentity(self());
    ASSERT_TRUE(own.valid);
    // The same file by another spelling of its path.
    EXPECT_EQ(platform::fileIdentity(QDir::toNativeSeparators(self()).toUpper()), own);
    EXPECT_EQ(platform::processExecutable(platform::currentProcessId()), own);

    const qint64 child = platform::spawnDetached({self(), QStringLiteral("--sleep")});
    ASSERT_GT(child, 0);
    // A process has no module list until the loader has set it up.
    EXPECT_TRUE(eventually([&] { return platform::processExecutable(child) == own; }));
    bool listed = false;
    for (const platform::ProcessImage &image : platform::processSnapshot())
        listed =
            listed || (image.pid == child && image.executable == own &&
                       image.executableName.compare(QFileInfo(self()).fileName(), Qt::CaseInsensitive) == 0);
    EXPECT_TRUE(listed);
    bool named = false;
    for (const platform::ProcessNameEntry &entry : platform::takeProcessNameSnapshot().entries)
        named = named || (entry.pid == child && entry.executableName == QFileInfo(self()).fileName());
    EXPECT_TRUE(named);

    EXPECT_TRUE(platform::killProcess(child));
    EXPECT_TRUE(eventually([&] { return !platform::processExecutable(child).valid; }));
}

TEST(MachineLock, OneHolderAcrossProcessesAndWithinOne) {
    const QString name =
        QStringLiteral("Global\\{8c0e5c1a-1b2d-4c3e-9f40-%1}")
            .arg(QString::number(GetCurrentProcessId(), 16).rightJustified(12, QLatin1Char('0')));
    {
        platform::MachineLock held = platform::MachineLock::tryAcquire(name);
        ASSERT_TRUE(held.isHeld());
        // The system's mutex would let the owning thread in again; the lock must not.
        EXPECT_FALSE(platform::MachineLock::tryAcquire(name).isHeld());
        EXPECT_EQ(platform::spawnAndWait({self(), QStringLiteral("--try-lock"), name}), 1);
        platform::MachineLock moved = std::move(held);
        EXPECT_TRUE(moved.isHeld());
        EXPECT_FALSE(held.isHeld());
    }
    EXPECT_EQ(platform::spawnAndWait({self(), QStringLiteral("--try-lock"), name}), 0);
    EXPECT_TRUE(platform::MachineLock::tryAcquire(name).isHeld());
}

TEST(Rendezvous, PostReachesEveryWindowOfTheClassAndTitleAndNoOther) {
    const QString title = QStringLiteral("update_{3FFA9417-C218-43F8-8608-1953834A7F94}");
    platform::RendezvousEndpoint first(QStringLiteral("STATIC"), title);
    platform::RendezvousEndpoint second(QStringLiteral("STATIC"), title);
    platform::RendezvousEndpoint otherTitle(QStringLiteral("STATIC"), QStringLiteral("update_other"));
    platform::RendezvousEndpoint ownClass(QStringLiteral("WrenkitListener"), title);
    ASSERT_TRUE(first.isOpen() && second.isOpen() && otherTitle.isOpen() && ownClass.isOpen());

    EXPECT_EQ(platform::postToAll(QStringLiteral("STATIC"), title, 1457, 1, -5), 2);
    for (platform::RendezvousEndpoint *endpoint : {&first, &second}) {
        const std::optional<platform::RendezvousMessage> message = endpoint->receive(5000);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->message, 1457u);
        EXPECT_EQ(message->wParam, 1u);
        EXPECT_EQ(message->lParam, -5);
    }
    EXPECT_FALSE(otherTitle.receive(100).has_value());
    EXPECT_FALSE(ownClass.receive(100).has_value());
    EXPECT_EQ(platform::postToAll(QStringLiteral("WrenkitListener"), title, 1458, 0, 0), 1);
    EXPECT_TRUE(ownClass.receive(5000).has_value());
    // From another process, as the update notification arrives.
    EXPECT_EQ(platform::spawnAndWait({self(), QStringLiteral("--post"), title}), 2);
    EXPECT_TRUE(first.receive(5000).has_value());
    EXPECT_TRUE(second.receive(5000).has_value());
}

TEST(Files, MoveReplacesRemoveTreeTakesReadOnlyEntriesAndInUseMeansExclusiveOpenFails) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.bin"));
    const QString target = dir.filePath(QStringLiteral("old.bin"));
    writeFile(source, "new");
    writeFile(target, "old");
    EXPECT_TRUE(platform::moveReplacing(source, target));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_FALSE(platform::moveReplacing(source, target));

    EXPECT_FALSE(isFileMappedByAnyProcess(target));
    EXPECT_FALSE(isFileMappedByAnyProcess(dir.filePath(QStringLiteral("missing.dll"))));
    EXPECT_TRUE(isFileMappedByAnyProcess(self()));

    const QString tree = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b")));
    writeFile(tree + QStringLiteral("/a/b/locked.txt"), "x");
    SetFileAttributesW(
        QDir::toNativeSeparators(tree + QStringLiteral("/a/b/locked.txt")).toStdWString().c_str(),
        FILE_ATTRIBUTE_READONLY);
    writeFile(tree + QStringLiteral("/top.txt"), "y");
    EXPECT_TRUE(platform::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_FALSE(platform::removeTree(tree));
    EXPECT_TRUE(platform::removeFile(target));
    EXPECT_FALSE(platform::removeFile(target));
}

/// Wine keeps no access lists on files: it answers every write with success
/// and reads back a list made from the Unix mode.
bool runsUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST(Files, UsersGroupGetsAnInheritedFullControlEntry) {
    QTemporaryDir dir;
    if (runsUnderWine()) {
        EXPECT_TRUE(platform::grantUsersFullAccess(dir.path()));
        GTEST_SKIP() << "Wine does not store file access lists; the entry is checked on Windows only";
    }
    ASSERT_TRUE(platform::grantUsersFullAccess(dir.path()));
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof users;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size));
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(QDir::toNativeSeparators(dir.path()).toStdWString().c_str(),
                                    SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                                    nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    bool found = false;
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        void *ace = nullptr;
        if (!GetAce(acl, i, &ace))
            continue;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !EqualSid(&allowed->SidStart, users))
            continue;
        const bool inherits = (allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                              (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        found = found || (inherits && (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS);
    }
    LocalFree(descriptor);
    EXPECT_TRUE(found);
}

TEST(Folders, RoamingAppDataTempAndFreeSpaceOfAFolderStillToBeMade) {
    const QString appData = platform::appDataLocation();
    EXPECT_TRUE(appData.endsWith(QStringLiteral("/AppData/Roaming")) ||
                appData.endsWith(QStringLiteral("/Application Data")))
        << appData.toStdString();
    EXPECT_TRUE(QFileInfo(appData).isDir());
    EXPECT_FALSE(appData.contains(QLatin1Char('\\')));
    EXPECT_TRUE(QFileInfo(platform::tempLocation()).isDir());
    EXPECT_FALSE(platform::applicationsLocation().isEmpty());

    quint64 bytes = 0;
    ASSERT_TRUE(platform::availableBytes(platform::tempLocation() + QStringLiteral("/not/yet/made"), &bytes));
    EXPECT_GT(bytes, 0u);
    quint64 untouched = 42;
    EXPECT_FALSE(platform::availableBytes(QStringLiteral("relative/path"), &untouched));
    EXPECT_EQ(untouched, 42u);
}

TEST(Settings, NativeSettingsAreTheUsersRegistryKey) {
    const QString application = QStringLiteral("ServicesTest%1").arg(GetCurrentProcessId());
    {
        auto settings = platform::openUserSettings(QStringLiteral("WrenkitTests"), application);
        settings->setValue(QStringLiteral("Install/Path"), QStringLiteral("C:\\Quorvia \u00fc"));
    }
    const std::wstring key =
        QStringLiteral("Software\\WrenkitTests\\%1\\Install").arg(application).toStdWString();
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Path", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(QString::fromWCharArray(value), QStringLiteral("C:\\Quorvia \u00fc"));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\WrenkitTests");
}

TEST(System, ClockLocaleExecutableAndLibraries) {
    const qint64 before = platform::monotonicMilliseconds();
    QThread::msleep(100);
    // The tick count moves in steps of 10 to 16 ms.
    EXPECT_GE(platform::monotonicMilliseconds() - before, 80);
    const platform::LocalTime now = platform::localTimeNow();
    ASSERT_TRUE(now.valid);
    const QDateTime local = QDateTime::currentDateTime();
    EXPECT_LE(qAbs(now.millisecondsSinceEpoch - local.toMSecsSinceEpoch()), 2000);
    EXPECT_EQ(now.dayOfYear, local.date().dayOfYear());
    EXPECT_EQ(now.dayOfWeek, local.date().dayOfWeek());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{2,3}-[A-Z]{2}$"))
                    .match(platform::systemDefaultLocaleName())
                    .hasMatch())
        << platform::systemDefaultLocaleName().toStdString();

    EXPECT_TRUE(QFileInfo(self()).isAbsolute());
    EXPECT_EQ(platform::executableDirectory(), QFileInfo(self()).absolutePath());

    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    DynamicLibrary library;
    ASSERT_TRUE(library.load(QString::fromWCharArray(system) + QStringLiteral("\\version.dll")));
    EXPECT_NE(library.symbol("GetFileVersionInfoSizeW"), nullptr);
    EXPECT_EQ(library.symbol("NoSuchExport"), nullptr);
    QString error;
    EXPECT_FALSE(library.load(QStringLiteral("C:/missing/none.dll"), &error));
    EXPECT_FALSE(error.isEmpty());
}

/// The roles this program plays as a child of the tests above.
int runChildRole(const QStringList &arguments) {
    const QString role = arguments.value(1);
    if (role == QLatin1String("--write-arguments")) {
        QFile out(arguments.value(2));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(platform::processArguments().join(QLatin1Char('\n')).toUtf8());
        return 7;
    }
    if (role == QLatin1String("--sleep")) {
        Sleep(60000);
        return 0;
    }
    if (role == QLatin1String("--try-lock"))
        return platform::MachineLock::tryAcquire(arguments.value(2)).isHeld() ? 0 : 1;
    if (role == QLatin1String("--post"))
        return platform::postToAll(QStringLiteral("STATIC"), arguments.value(2), 1457, 2, 0);
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    const QStringList arguments = platform::processArguments();
    if (arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("--")) &&
        !arguments.at(1).startsWith(QLatin1String("--gtest")))
        return runChildRole(arguments);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
