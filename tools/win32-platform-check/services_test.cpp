// The Windows system services against the real system (under Wine in CI): real
// processes, files, the registry, named mutexes, message-only windows, shell
// links and the message loop.
#include "platform/clock.h"
#include "platform/crash_point.h"
#include "platform/desktop_integration.h"
#include "platform/dynamic_library.h"
#include "platform/elevation.h"
#include "platform/executable.h"
#include "platform/file_access.h"
#include "platform/file_in_use.h"
#include "platform/file_replacement.h"
#include "platform/free_space.h"
#include "platform/machine_lock.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/native_window.h"
#include "platform/process.h"
#include "platform/process_names.h"
#include "platform/rendezvous.h"
#include "platform/settings.h"
#include "platform/special_folders.h"
#include "platform/system_locale.h"
#include "platform/win32/com.h"
#include "platform/win32/command_line_quoting.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_native_window.h"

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
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The test program's own path, used both as a known executable file and to start copies of itself
// in the child roles that runChildRole handles.
QString self() {
    return platform::executablePath();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on and fails
    // later when the contents differ.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    // The "<missing>" marker lets tests compare an absent file like any other contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Waits up to five seconds for `condition`.
template <typename Condition> bool eventually(Condition condition) {
    // 100 tries 50 ms apart, about five seconds, then one last check.
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

TEST(CommandLineQuoting, TheSystemSplitsItBackIntoTheSameArguments) {
    // Each case stresses one rule of the system's splitter: an empty argument, a tab, embedded
    // quotes, backslashes before a quote, a trailing backslash inside a quoted argument, a UNC
    // path, and non-ASCII text.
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
        // CommandLineToArgvW is the system's own parser, so a match proves the quoting
        // round-trips. Its array is one LocalAlloc block and is freed with LocalFree.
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
    // The child started with --write-arguments writes its arguments one per line and exits with 7,
    // so the status proves that the exit code comes back.
    const int status =
        platform::spawnAndWait(QStringList{self(), QStringLiteral("--write-arguments"), out} + arguments);
    EXPECT_EQ(status, 7);
    // Splitting on newlines keeps the empty argument as an empty line between its neighbours.
    const QStringList seen = QString::fromUtf8(readFile(out)).split(QLatin1Char('\n'));
    // The program is started by its native path; the rest arrives exactly as given.
    EXPECT_EQ(QDir::fromNativeSeparators(seen.value(0)), self());
    const QStringList expected = QStringList{QStringLiteral("--write-arguments"), out} + arguments;
    EXPECT_EQ(seen.mid(1), expected);
    // A missing program gives -1 from spawnAndWait and 0, where a pid would be, from
    // spawnDetached.
    EXPECT_EQ(platform::spawnAndWait({dir.filePath(QStringLiteral("missing.exe"))}), -1);
    EXPECT_EQ(platform::spawnDetached({dir.filePath(QStringLiteral("missing.exe"))}), 0);
}

// Wine starts a "runas" program without a consent prompt (it runs everything
// as an administrator); what can be checked here is that the elevated start
// runs the same program with the same arguments and hands back its exit code.
TEST(Elevation, StartsTheProgramWithItsArgumentsAndHandsBackItsExitCode) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("elevated.txt"));
    const QStringList arguments = {QStringLiteral("--write-arguments"), out, QStringLiteral("two words"),
                                   QStringLiteral("q\"uote"), QString()};
    // Same child role as above, so 7 means the elevated start ran this program and returned its
    // code.
    EXPECT_EQ(platform::runElevatedAndWait(self(), arguments), 7);
    const QStringList seen = QString::fromUtf8(readFile(out)).split(QLatin1Char('\n'));
    // The first line is the program path, so only the arguments after it are compared.
    EXPECT_EQ(seen.mid(1), arguments);
    EXPECT_EQ(platform::runElevatedAndWait(dir.filePath(QStringLiteral("missing.exe")), {}), -1);
}

TEST(Processes, SnapshotFindsADetachedChildByItsExecutableAndKillEndsIt) {
    // Identities are compared rather than path strings, so the uppercased, backslashed spelling
    // below must still give the same file.
    const platform::FileIdentity own = platform::fileIdentity(self());
    ASSERT_TRUE(own.valid);
    // The same file by another spelling of its path.
    EXPECT_EQ(platform::fileIdentity(QDir::toNativeSeparators(self()).toUpper()), own);
    EXPECT_EQ(platform::processExecutable(platform::currentProcessId()), own);

    // The --sleep child waits 60 seconds, long enough to be found in snapshots and killed.
    const qint64 child = platform::spawnDetached({self(), QStringLiteral("--sleep")});
    ASSERT_GT(child, 0);
    // A process has no module list until the loader has set it up.
    EXPECT_TRUE(eventually([&] { return platform::processExecutable(child) == own; }));
    bool listed = false;
    // The child must appear with its pid, the same file identity, and its file name compared
    // without case.
    for (const platform::ProcessImage &image : platform::processSnapshot())
        listed =
            listed || (image.pid == child && image.executable == own &&
                       image.executableName.compare(QFileInfo(self()).fileName(), Qt::CaseInsensitive) == 0);
    EXPECT_TRUE(listed);
    bool named = false;
    // The process name snapshot is compared case-sensitively against the file name.
    for (const platform::ProcessNameEntry &entry : platform::takeProcessNameSnapshot().entries)
        named = named || (entry.pid == child && entry.executableName == QFileInfo(self()).fileName());
    EXPECT_TRUE(named);

    // After the kill, the pid stops resolving to a valid executable once the process is gone;
    // eventually allows for the delay.
    EXPECT_TRUE(platform::killProcess(child));
    EXPECT_TRUE(eventually([&] { return !platform::processExecutable(child).valid; }));
}

TEST(MachineLock, OneHolderAcrossProcessesAndWithinOne) {
    // The current pid in hex, padded to 12 digits (pid 0x1a2b gives 000000001a2b), makes the name
    // unique per test run within the Global namespace.
    const QString name =
        QStringLiteral("Global\\{8c0e5c1a-1b2d-4c3e-9f40-%1}")
            .arg(QString::number(GetCurrentProcessId(), 16).rightJustified(12, QLatin1Char('0')));
    {
        platform::MachineLock held = platform::MachineLock::tryAcquire(name);
        ASSERT_TRUE(held.isHeld());
        // The system's mutex would let the owning thread in again; the lock must not.
        EXPECT_FALSE(platform::MachineLock::tryAcquire(name).isHeld());
        // The child exits 1 when it cannot take the lock and 0 when it can.
        EXPECT_EQ(platform::spawnAndWait({self(), QStringLiteral("--try-lock"), name}), 1);
        // Moving hands over ownership; the moved-from object reports it no longer holds the lock
        // and must not release it.
        platform::MachineLock moved = std::move(held);
        EXPECT_TRUE(moved.isHeld());
        EXPECT_FALSE(held.isHeld());
    }
    // Leaving the scope released the lock, so a child process can now take it.
    EXPECT_EQ(platform::spawnAndWait({self(), QStringLiteral("--try-lock"), name}), 0);
    // The temporary lock is released at the end of this statement.
    EXPECT_TRUE(platform::MachineLock::tryAcquire(name).isHeld());
}

TEST(Rendezvous, PostReachesEveryWindowOfTheClassAndTitleAndNoOther) {
    const QString title = QStringLiteral("update_{3FFA9417-C218-43F8-8608-1953834A7F94}");
    // Two endpoints share the class and title; the others each differ in one of them, so they show
    // what must not match.
    platform::RendezvousEndpoint first(QStringLiteral("STATIC"), title);
    platform::RendezvousEndpoint second(QStringLiteral("STATIC"), title);
    platform::RendezvousEndpoint otherTitle(QStringLiteral("STATIC"), QStringLiteral("update_other"));
    platform::RendezvousEndpoint ownClass(QStringLiteral("WrenkitListener"), title);
    ASSERT_TRUE(first.isOpen() && second.isOpen() && otherTitle.isOpen() && ownClass.isOpen());

    // postToAll returns how many windows it reached, here the two matching ones. The negative
    // lParam checks that the sign survives.
    EXPECT_EQ(platform::postToAll(QStringLiteral("STATIC"), title, 1457, 1, -5), 2);
    for (platform::RendezvousEndpoint *endpoint : {&first, &second}) {
        const std::optional<platform::RendezvousMessage> message = endpoint->receive(5000);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->message, 1457u);
        EXPECT_EQ(message->wParam, 1u);
        EXPECT_EQ(message->lParam, -5);
    }
    // Short 100 ms waits, since nothing should arrive here.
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
    // The move overwrites an existing target; the second call fails because the source is gone.
    EXPECT_TRUE(platform::moveReplacing(source, target));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_FALSE(platform::moveReplacing(source, target));

    // A running executable is mapped by its process; a file merely written and closed is not, and
    // a missing path is not either.
    EXPECT_FALSE(isFileMappedByAnyProcess(target));
    EXPECT_FALSE(isFileMappedByAnyProcess(dir.filePath(QStringLiteral("missing.dll"))));
    EXPECT_TRUE(isFileMappedByAnyProcess(self()));

    const QString tree = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b")));
    writeFile(tree + QStringLiteral("/a/b/locked.txt"), "x");
    // The read-only attribute on a nested file makes removeTree clear attributes before deleting.
    SetFileAttributesW(
        QDir::toNativeSeparators(tree + QStringLiteral("/a/b/locked.txt")).toStdWString().c_str(),
        FILE_ATTRIBUTE_READONLY);
    writeFile(tree + QStringLiteral("/top.txt"), "y");
    EXPECT_TRUE(platform::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    // Removing what is already gone reports false, for trees and single files alike.
    EXPECT_FALSE(platform::removeTree(tree));
    EXPECT_TRUE(platform::removeFile(target));
    EXPECT_FALSE(platform::removeFile(target));
}

/// Wine keeps no access lists on files: it answers every write with success
/// and reads back a list made from the Unix mode.
bool runsUnderWine() {
    // The wine_get_version export in ntdll identifies Wine.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST(Files, UsersGroupGetsAnInheritedFullControlEntry) {
    QTemporaryDir dir;
    if (runsUnderWine()) {
        // Under Wine only the call's success can be checked; the access list is not read back.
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
    // An entry counts only if it is an allow entry for BUILTIN\Users, carries both object and
    // container inheritance, and grants every bit of FILE_ALL_ACCESS.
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
    // acl points into the descriptor, so the single LocalFree releases both, after the scan.
    LocalFree(descriptor);
    EXPECT_TRUE(found);
}

TEST(Folders, RoamingAppDataTempAndFreeSpaceOfAFolderStillToBeMade) {
    const QString appData = platform::appDataLocation();
    // Either the current profile layout or the older one is accepted.
    EXPECT_TRUE(appData.endsWith(QStringLiteral("/AppData/Roaming")) ||
                appData.endsWith(QStringLiteral("/Application Data")))
        << appData.toStdString();
    EXPECT_TRUE(QFileInfo(appData).isDir());
    // Paths come back with Qt's forward slashes.
    EXPECT_FALSE(appData.contains(QLatin1Char('\\')));
    EXPECT_TRUE(QFileInfo(platform::tempLocation()).isDir());
    EXPECT_FALSE(platform::applicationsLocation().isEmpty());

    quint64 bytes = 0;
    // The folder does not exist yet and the call must still succeed with a positive count.
    ASSERT_TRUE(platform::availableBytes(platform::tempLocation() + QStringLiteral("/not/yet/made"), &bytes));
    EXPECT_GT(bytes, 0u);
    quint64 untouched = 42;
    // A relative path fails and leaves the output as it was: 42 stays 42.
    EXPECT_FALSE(platform::availableBytes(QStringLiteral("relative/path"), &untouched));
    EXPECT_EQ(untouched, 42u);
}

TEST(Settings, NativeSettingsAreTheUsersRegistryKey) {
    const QString application = QStringLiteral("ServicesTest%1").arg(GetCurrentProcessId());
    {
        // The scope destroys the settings object, flushing it before the registry is read
        // directly.
        auto settings = platform::openUserSettings(QStringLiteral("WrenkitTests"), application);
        settings->setValue(QStringLiteral("Install/Path"), QStringLiteral("C:\\Quorvia \u00fc"));
    }
    // The key "Install/Path" becomes subkey Install with value Path under
    // Software\organisation\application in HKCU.
    const std::wstring key =
        QStringLiteral("Software\\WrenkitTests\\%1\\Install").arg(application).toStdWString();
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Path", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(QString::fromWCharArray(value), QStringLiteral("C:\\Quorvia \u00fc"));
    // Removes the whole test organisation key so runs leave nothing behind.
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
    // The two clocks are read a moment apart, so up to two seconds of difference is allowed.
    EXPECT_LE(qAbs(now.millisecondsSinceEpoch - local.toMSecsSinceEpoch()), 2000);
    EXPECT_EQ(now.dayOfYear, local.date().dayOfYear());
    EXPECT_EQ(now.dayOfWeek, local.date().dayOfWeek());

    // A name such as en-US: two or three lowercase letters, a dash, then two uppercase letters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{2,3}-[A-Z]{2}$"))
                    .match(platform::systemDefaultLocaleName())
                    .hasMatch())
        << platform::systemDefaultLocaleName().toStdString();

    EXPECT_TRUE(QFileInfo(self()).isAbsolute());
    EXPECT_EQ(platform::executableDirectory(), QFileInfo(self()).absolutePath());

    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    DynamicLibrary library;
    // version.dll from the system folder has a well-known export to look up, and a made-up name
    // must give null.
    ASSERT_TRUE(library.load(QString::fromWCharArray(system) + QStringLiteral("\\version.dll")));
    EXPECT_NE(library.symbol("GetFileVersionInfoSizeW"), nullptr);
    EXPECT_EQ(library.symbol("NoSuchExport"), nullptr);
    QString error;
    // A failed load must explain itself through the error string.
    EXPECT_FALSE(library.load(QStringLiteral("C:/missing/none.dll"), &error));
    EXPECT_FALSE(error.isEmpty());
}

/// Opens `path` as another program that holds it would: for reading, sharing
/// only what `share` allows.
platform::win32::UniqueHandle holdFile(const QString &path, DWORD share) {
    // The handle stays open until the returned UniqueHandle is destroyed, holding the file with
    // exactly the sharing given. If the open fails, the handle is invalid, which callers check.
    return platform::win32::UniqueHandle(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                                     GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FileReplacement, WritesInPlaceMovesAHeldFileAsideOrLeavesItWhenItCannotMove) {
    // All bits set serves as the marker for no holder; the share masks used here never look like
    // this.
    constexpr DWORD kNobody = ~DWORD{0};
    struct Case {
        const char *what;
        QByteArray old;        // the target before, empty for none
        QByteArray olderAside; // "x.dlldll" before, empty for none
        DWORD holderShares;    // kNobody: no one holds the target
        platform::FileReplacement::Begin begin;
        QByteArray target; // afterwards
        QByteArray aside;  // afterwards
    };
    using Begin = platform::FileReplacement::Begin;
    // x.dlldll is the aside name for x.dll. A holder that allows reading and deleting lets the old
    // file be renamed aside, replacing any older aside copy. One that allows only reading blocks
    // both writing and renaming, so begin reports Skipped and the target stays untouched.
    const Case cases[] = {
        {"new file", "", "", kNobody, Begin::Ready, "new", "<missing>"},
        {"old file nobody holds", "old", "", kNobody, Begin::Ready, "new", "<missing>"},
        // A loaded library: it may be read and renamed, never written.
        {"held, renaming allowed", "old", "", FILE_SHARE_READ | FILE_SHARE_DELETE, Begin::Ready, "new",
         "old"},
        {"held, an older file moved aside", "old", "older", FILE_SHARE_READ | FILE_SHARE_DELETE, Begin::Ready,
         "new", "old"},
        {"held, neither writing nor renaming allowed", "old", "", FILE_SHARE_READ, Begin::Skipped, "old",
         "<missing>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("x.dll"));
        const QString aside = dir.filePath(QStringLiteral("x.dlldll"));
        if (!c.old.isEmpty())
            writeFile(target, c.old);
        if (!c.olderAside.isEmpty())
            writeFile(aside, c.olderAside);
        {
            platform::win32::UniqueHandle holder;
            if (c.holderShares != kNobody) {
                holder = holdFile(target, c.holderShares);
                ASSERT_TRUE(holder.isValid());
            }
            platform::FileReplacement replacement;
            ASSERT_EQ(replacement.begin(target), c.begin) << replacement.errorString().toStdString();
            if (c.begin == Begin::Ready) {
                // Three bytes written must be reported as 3.
                EXPECT_EQ(replacement.file().write("new"), 3);
                EXPECT_TRUE(replacement.commit()) << replacement.errorString().toStdString();
            } else {
                EXPECT_FALSE(replacement.errorString().isEmpty());
            }
        }
        EXPECT_EQ(readFile(target), c.target);
        EXPECT_EQ(readFile(aside), c.aside);
    }
}

TEST(FileReplacement, DroppedContentsLeaveNoHalfWrittenTargetAndUnwritableTargetsFail) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.dll"));
    writeFile(target, "old");
    {
        platform::FileReplacement replacement;
        ASSERT_EQ(replacement.begin(target), platform::FileReplacement::Begin::Ready);
        replacement.file().write("half");
        // discard removes the new file and leaves no target; a commit after that must fail.
        replacement.discard();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(replacement.commit());
    }
    writeFile(target, "old");
    {
        // The holder allows renaming, so begin moves the old file aside. Without a commit nothing
        // new is put in place, and the old contents survive only as x.dlldll.
        const platform::win32::UniqueHandle holder = holdFile(target, FILE_SHARE_READ | FILE_SHARE_DELETE);
        platform::FileReplacement replacement;
        ASSERT_EQ(replacement.begin(target), platform::FileReplacement::Begin::Ready);
        replacement.file().write("half");
        // Left without a commit: the destructor drops the new file.
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("x.dlldll"))), QByteArray("old"));

    platform::FileReplacement replacement;
    // A missing parent folder and a directory as the target both fail with a message, and the
    // directory survives.
    EXPECT_EQ(replacement.begin(dir.filePath(QStringLiteral("missing/x.dll"))),
              platform::FileReplacement::Begin::Failed);
    EXPECT_FALSE(replacement.errorString().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.d")));
    EXPECT_EQ(replacement.begin(dir.filePath(QStringLiteral("folder.d"))),
              platform::FileReplacement::Begin::Failed);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder.d"))).isDir());
}

struct ShellLinkContents {
    QString path;
    QString description;
    QString icon;
    // Stays -1 when the link's icon location cannot be read.
    int iconIndex = -1;
};

/// Reads a shell link file back through the shell's own link object.
ShellLinkContents readShellLink(const QString &file) {
    ShellLinkContents contents;
    // Keeps COM initialised on this thread for as long as the link objects live.
    const platform::win32::ComApartment com;
    platform::win32::ComPtr<IShellLinkW> link;
    platform::win32::ComPtr<IPersistFile> persist;
    // Any failed step returns the empty contents, and the caller's comparisons then fail.
    if (FAILED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.put())) ||
        FAILED(persist->Load(QDir::toNativeSeparators(file).toStdWString().c_str(), STGM_READ)))
        return contents;
    wchar_t text[MAX_PATH] = {};
    // SLGP_RAWPATH returns the target as stored, without expanding environment strings.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)))
        contents.path = QDir::fromNativeSeparators(QString::fromWCharArray(text));
    wchar_t description[INFOTIPSIZE] = {};
    if (SUCCEEDED(link->GetDescription(description, INFOTIPSIZE)))
        contents.description = QString::fromWCharArray(description);
    int index = -1;
    // The path buffer is reused for the icon location.
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index))) {
        contents.icon = QDir::fromNativeSeparators(QString::fromWCharArray(text));
        contents.iconIndex = index;
    }
    return contents;
}

TEST(DesktopIntegration, ShortcutIsAShellLinkToTheProgramAndWorksFromThreadsOfEitherApartment) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quorvia \u00fc") + platform::shortcutFileSuffix());
    EXPECT_TRUE(file.endsWith(QStringLiteral(".lnk")));
    platform::ShortcutDescription shortcut;
    shortcut.program = self();
    shortcut.name = QStringLiteral("Quorvia");
    shortcut.comment = QStringLiteral("first");
    ASSERT_TRUE(platform::writeShortcut(file, shortcut));

    // A thread without COM, and one that chose the free-threaded apartment, the
    // second one replacing the link the first wrote.
    bool fromPlainThread = false;
    // shortcut is captured by reference, so the comment set here is also used by the free-threaded
    // write below; both links must carry it.
    std::thread([&] {
        shortcut.comment = QStringLiteral("Quorvia \u4e16\u754c");
        fromPlainThread = platform::writeShortcut(file, shortcut);
    }).join();
    EXPECT_TRUE(fromPlainThread);
    bool fromFreeThread = false;
    std::thread([&] {
        // This thread enters the multithreaded apartment first, so writeShortcut must work in an
        // apartment it did not choose.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        fromFreeThread = platform::writeShortcut(dir.filePath(QStringLiteral("free.lnk")), shortcut);
        CoUninitialize();
    }).join();
    EXPECT_TRUE(fromFreeThread);

    for (const QString &written : {file, dir.filePath(QStringLiteral("free.lnk"))}) {
        const ShellLinkContents link = readShellLink(written);
        EXPECT_EQ(link.path.compare(self(), Qt::CaseInsensitive), 0) << link.path.toStdString();
        EXPECT_EQ(link.description, QStringLiteral("Quorvia \u4e16\u754c"));
        // Without an icon file the program's own first icon.
        EXPECT_EQ(link.icon.compare(self(), Qt::CaseInsensitive), 0) << link.icon.toStdString();
        // With no icon file given, the link points at the program's icon 0.
        EXPECT_EQ(link.iconIndex, 0);
    }
    // A missing folder makes writing fail.
    EXPECT_FALSE(platform::writeShortcut(dir.filePath(QStringLiteral("missing/x.lnk")), shortcut));
    // Only called, to show it does not fail or hang; nothing is checked.
    platform::announceShortcutsChanged(dir.path());
}

/// A string value of HKEY_CURRENT_USER\`key`, "<missing>" when there is none.
QString userRegistryString(const QString &key, const wchar_t *name) {
    // size is in bytes and is reset on each call; a missing key or value gives the "<missing>"
    // marker.
    wchar_t value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.toStdWString().c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return QString::fromWCharArray(value);
}

TEST(DesktopIntegration, LinkHandlerIsTheUsersClassKeyAndUnregisteringEmptiesIt) {
    // The pid keeps the scheme name unique to this run.
    const QString scheme = QStringLiteral("wrenkit-test-%1").arg(GetCurrentProcessId());
    const QString key = QStringLiteral("Software\\Classes\\") + scheme;
    struct Case {
        QString program;
        QString command;
    };
    // A program path with spaces is quoted and one without is not; both end with two spaces and
    // %1.
    const Case cases[] = {
        {QStringLiteral("C:/Program Files/Quorvia/Wrenkit.exe"),
         QStringLiteral("\"C:\\Program Files\\Quorvia\\Wrenkit.exe\"  %1")},
        {QStringLiteral("C:/Quorvia/Wrenkit.exe"), QStringLiteral("C:\\Quorvia\\Wrenkit.exe  %1")},
    };
    for (const Case &c : cases) {
        platform::ShortcutDescription handler;
        handler.program = c.program;
        ASSERT_TRUE(platform::registerUrlSchemeHandler(scheme, handler));
        // The URL Protocol value must exist and be empty, which is different from the "<missing>"
        // marker.
        EXPECT_EQ(userRegistryString(key, L"URL Protocol"), QString());
        EXPECT_EQ(userRegistryString(key + QStringLiteral("\\shell"), nullptr), QStringLiteral("open"));
        EXPECT_EQ(userRegistryString(key + QStringLiteral("\\shell\\open\\command"), nullptr), c.command);
        DWORD flags = 0;
        DWORD size = sizeof flags;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.toStdWString().c_str(), L"EditFlags", RRF_RT_REG_DWORD,
                               nullptr, &flags, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(flags, 2u);
    }

    // Unregistering must leave the scheme's key empty, with no subkeys or values; the test then
    // deletes the key itself.
    platform::unregisterUrlSchemeHandler(scheme);
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.toStdWString().c_str(), 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    // Both counts start at 1, so a query that left them unset would fail the checks.
    DWORD subKeys = 1;
    DWORD values = 1;
    EXPECT_EQ(RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(opened);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.toStdWString().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key.toStdWString().c_str());
}

/// A message-only window that records the application messages it receives.
class RecordingWindow {
  public:
    RecordingWindow() {
        static const wchar_t *const className = L"WrenkitLoopTestWindow";
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        // The class is registered on each construction; a repeat registration of the same name
        // fails, and the first one, with the same procedure, stays in use.
        RegisterClassExW(&windowClass);
        // HWND_MESSAGE makes a message-only window: it is never shown and only receives posted or
        // sent messages.
        handle = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        // The object pointer is stored after creation, so messages sent during creation see null
        // and take default handling.
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RecordingWindow() {
        // Messages still queued for the window go with it.
        MSG message;
        // Drains what is still queued for this window so that nothing is delivered to it after
        // destruction.
        while (PeekMessageW(&message, handle, 0, 0, PM_REMOVE)) {
        }
        DestroyWindow(handle);
    }
    RecordingWindow(const RecordingWindow &) = delete;
    RecordingWindow &operator=(const RecordingWindow &) = delete;

    HWND handle = nullptr;
    std::vector<UINT> received;
    std::function<void(UINT)> onMessage;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *self = reinterpret_cast<RecordingWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Only application messages (WM_APP and above) are recorded; system messages get default
        // handling.
        if (self == nullptr || message < WM_APP)
            return DefWindowProcW(window, message, wParam, lParam);
        self->received.push_back(message);
        if (self->onMessage)
            self->onMessage(message);
        return 0;
    }
};

// An exit code that no test expects, so a loop ended by the guard always fails its check.
constexpr int kLoopTimedOut = -999;

void CALLBACK endLostLoop(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(kLoopTimedOut);
}

/// Ends a loop whose quit got lost after ten seconds, so the test fails
/// instead of hanging. Creates the thread's message queue when it has none.
void guardLoop() {
    // A thread timer with a callback and no window; it fires only while the loop dispatches, after
    // ten seconds.
    SetTimer(nullptr, 0, 10000, endLostLoop);
}

// Each case runs on a thread of its own that never had a message queue, as the
// program's UI thread is when the window system is set up.
TEST(MessageLoop, QuitPostedBeforeTheLoopEndsItAfterTheMessagesPostedFirst) {
    int first = 0;
    int second = 0;
    std::vector<UINT> received;
    std::thread ui([&] {
        const platform::WindowSystem system(true);
        ASSERT_TRUE(system.isReady());
        // Before anything else on this thread asked for its message queue.
        std::thread([] { platform::postQuit(-101); }).join();
        guardLoop();
        first = platform::runMessageLoop();

        RecordingWindow window;
        // Order matters: WM_APP+1, then the quit, then WM_APP+2. The loop must return 5 after
        // delivering only the first message; the destructor drains the second.
        PostMessageW(window.handle, WM_APP + 1, 0, 0);
        platform::postQuit(5);
        PostMessageW(window.handle, WM_APP + 2, 0, 0);
        second = platform::runMessageLoop();
        received = window.received;
    });
    ui.join();
    EXPECT_EQ(first, -101);
    EXPECT_EQ(second, 5);
    EXPECT_EQ(received, std::vector<UINT>{WM_APP + 1});
}

TEST(MessageLoop, QuitFromAnotherThreadWhileTheLoopRuns) {
    int code = 0;
    std::thread ui([&] {
        const platform::WindowSystem system(false);
        ASSERT_TRUE(system.isReady());
        RecordingWindow window;
        std::thread worker;
        // Only the running loop delivers this message: the quit below is
        // posted after the loop was entered.
        window.onMessage = [&](UINT message) {
            // The quit is posted from another thread while the loop is running, which is the case
            // under test.
            if (message == WM_APP + 1)
                worker = std::thread([] { platform::postQuit(3); });
        };
        // Posted from another thread before the loop starts, so the loop itself delivers it.
        std::thread([&] { PostMessageW(window.handle, WM_APP + 1, 0, 0); }).join();
        guardLoop();
        code = platform::runMessageLoop();
        // The worker is joined after the loop, because it is created inside the loop.
        worker.join();
    });
    ui.join();
    EXPECT_EQ(code, 3);
}

/// Finds the message box a thread shows, notes its caption and texts and
/// presses its OK button. Gives up after ten seconds.
struct MessageBoxCloser {
    explicit MessageBoxCloser(DWORD thread)
        : worker([this, thread] {
              // Up to 200 rounds 50 ms apart, about ten seconds, stopping early once a box is
              // found or wait() gives up.
              for (int i = 0; i < 200 && !found && !givenUp; ++i) {
                  EnumThreadWindows(thread, visit, reinterpret_cast<LPARAM>(this));
                  if (!found)
                      Sleep(50);
              }
          }) {}
    ~MessageBoxCloser() { wait(); }
    MessageBoxCloser(const MessageBoxCloser &) = delete;
    MessageBoxCloser &operator=(const MessageBoxCloser &) = delete;

    /// Stops looking once no box can come any more, and waits for the search.
    void wait() {
        // Set before the join so a search for a box that never comes stops at its next check
        // instead of running ten seconds.
        givenUp = true;
        if (worker.joinable())
            worker.join();
    }

    static BOOL CALLBACK visit(HWND window, LPARAM self) {
        auto *closer = reinterpret_cast<MessageBoxCloser *>(self);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // #32770 is the system dialog class that message boxes use; other windows of the thread
        // are skipped.
        if (QString::fromWCharArray(name) != QLatin1String("#32770"))
            return TRUE;
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        closer->caption = QString::fromWCharArray(text);
        closer->owner = GetWindow(window, GW_OWNER);
        EnumChildWindows(window, collect, self);
        closer->found = true;
        // Posting IDOK presses the box's OK button from outside its thread. Returning FALSE stops
        // the enumeration.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    static BOOL CALLBACK collect(HWND child, LPARAM self) {
        wchar_t text[256] = {};
        GetWindowTextW(child, text, 256);
        reinterpret_cast<MessageBoxCloser *>(self)->texts << QString::fromWCharArray(text);
        return TRUE;
    }

    std::atomic<bool> found{false};
    std::atomic<bool> givenUp{false};
    QString caption;
    QStringList texts;
    HWND owner = nullptr;
    std::thread worker;
};

/// A listener that leaves every message to the window's default handling.
struct DefaultHandling : platform::NativeWindowListener {
    // Returning false leaves every message to the window's default handling.
    bool onNativeMessage(quint32, quintptr, qintptr, qintptr *) override { return false; }
};

TEST(ModalMessageBox, ShowsTheTextUnderTheSystemCaptionUntilDismissedButNotInAHeadlessRun) {
    if (!platform::displayAvailable())
        GTEST_SKIP() << "no visible window station";
    if (runsUnderWine() && !qEnvironmentVariableIsSet("DISPLAY"))
        GTEST_SKIP() << "Wine has no X display to show the box on (run under xvfb-run)";
    const QString text = QStringLiteral("res/zh-CN.json Fails \u00fc");
    {
        // The closer searches from its own thread, since showMessageBox blocks this one until OK
        // is pressed.
        MessageBoxCloser closer(GetCurrentThreadId());
        EXPECT_TRUE(platform::showMessageBox(text));
        closer.wait();
        ASSERT_TRUE(closer.found);
        EXPECT_FALSE(closer.caption.isEmpty());
        EXPECT_TRUE(closer.texts.contains(text)) << closer.texts.join(QLatin1Char('|')).toStdString();
    }
    {
        // A box over a shown window belongs to it; over a hidden one, to none.
        DefaultHandling listener;
        const std::unique_ptr<platform::NativeWindow> window = platform::createNativeWindow(listener);
        // A box shown over a hidden window must have no owner, and over a shown one, that window.
        window->hide();
        MessageBoxCloser unowned(GetCurrentThreadId());
        EXPECT_TRUE(platform::showMessageBox(text, window.get()));
        unowned.wait();
        ASSERT_TRUE(unowned.found);
        EXPECT_EQ(unowned.owner, nullptr);

        window->show();
        MessageBoxCloser owned(GetCurrentThreadId());
        EXPECT_TRUE(platform::showMessageBox(text, window.get()));
        owned.wait();
        ASSERT_TRUE(owned.found);
        EXPECT_EQ(owned.owner, platform::win32::windowHandle(*window));
        EXPECT_NE(owned.owner, nullptr);
    }
    std::thread([] {
        // On a thread with this window system, showMessageBox returns false without showing
        // anything; wait() then ends the search at once and nothing is found.
        const platform::WindowSystem headless(true);
        MessageBoxCloser closer(GetCurrentThreadId());
        EXPECT_FALSE(platform::showMessageBox(QStringLiteral("nobody would press OK")));
        closer.wait();
        EXPECT_FALSE(closer.found);
    }).join();
}

TEST(CrashPoint, EndsTheProcessAtOnceWithTheKillStatusOnlyAtTheNamedStage) {
    QTemporaryDir dir;
    const QString after = dir.filePath(QStringLiteral("after.txt"));
    // The variable names the stage where crashPoint stops the process. At "unpack" the child exits
    // with 137 before it writes its file.
    SetEnvironmentVariableW(L"WRENKIT_CRASH_AT", L"unpack");
    EXPECT_EQ(
        platform::spawnAndWait({self(), QStringLiteral("--crash-point"), QStringLiteral("unpack"), after}),
        137);
    EXPECT_FALSE(QFileInfo::exists(after));
    // "unpac" is only a prefix of the stage name, so the child runs on, creates the file and exits
    // 0.
    EXPECT_EQ(
        platform::spawnAndWait({self(), QStringLiteral("--crash-point"), QStringLiteral("unpac"), after}), 0);
    EXPECT_TRUE(QFileInfo::exists(after));
    // Clears the variable so later children run normally.
    SetEnvironmentVariableW(L"WRENKIT_CRASH_AT", nullptr);
}

/// The roles this program plays as a child of the tests above.
int runChildRole(const QStringList &arguments) {
    // Each role returns the status the tests expect; an unknown role returns -1.
    const QString role = arguments.value(1);
    if (role == QLatin1String("--write-arguments")) {
        QFile out(arguments.value(2));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(platform::processArguments().join(QLatin1Char('\n')).toUtf8());
        // 7 is a distinctive status, so the parent can tell that the exit code made it back.
        return 7;
    }
    if (role == QLatin1String("--sleep")) {
        Sleep(60000);
        return 0;
    }
    if (role == QLatin1String("--try-lock"))
        return platform::MachineLock::tryAcquire(arguments.value(2)).isHeld() ? 0 : 1;
    if (role == QLatin1String("--crash-point")) {
        crashPoint(arguments.value(2).toLatin1().constData());
        QFile after(arguments.value(3));
        return after.open(QIODevice::WriteOnly) ? 0 : 1;
    }
    if (role == QLatin1String("--post"))
        return platform::postToAll(QStringLiteral("STATIC"), arguments.value(2), 1457, 2, 0);
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    const QStringList arguments = platform::processArguments();
    // A first argument starting with -- but not --gtest selects a child role; any other run goes
    // to the test framework.
    if (arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("--")) &&
        !arguments.at(1).startsWith(QLatin1String("--gtest")))
        return runChildRole(arguments);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
