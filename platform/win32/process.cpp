#include "platform/process.h"

#include "platform/win32/command_line_quoting.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <QDir>

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

namespace platform {

using win32::UniqueHandle;

namespace {

/// Volume serial and file index of an open file: the file's identity on its volume.
FileIdentity identityOfHandle(HANDLE file) {
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        return identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.valid = true;
    return identity;
}

/// Full path of the first module (the executable) of process `pid`; empty when
/// its modules cannot be read (another user's process, the system's, one that ended).
std::wstring executableModulePath(DWORD pid) {
    UniqueHandle modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    if (!modules.isValid())
        return {};
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    if (!Module32FirstW(modules.get(), &module))
        return {};
    return module.szExePath;
}

FileIdentity identityOfPath(const std::wstring &path) {
    if (path.empty())
        return {};
    // No access rights are needed to read a file's identity, and every sharing
    // mode is allowed, so running executables and loaded libraries open too.
    UniqueHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.isValid() ? identityOfHandle(file.get()) : FileIdentity{};
}

/// Starts the program of `arguments` from a command line (no application name,
/// so the system searches it as a command interpreter would), inheriting the
/// environment, the current folder and inheritable handles.
bool createProcess(const QStringList &arguments, PROCESS_INFORMATION *started) {
    // CreateProcessW may write into the command line: it needs its own buffer.
    std::wstring commandLine = win32::quoteCommandLine(arguments).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          started) != 0;
}

QStringList withNativeProgram(const QStringList &arguments) {
    QStringList result = arguments;
    result.front() = QDir::toNativeSeparators(result.front());
    return result;
}

} // namespace

FileIdentity fileIdentity(const QString &path) {
    return identityOfPath(win32::nativePath(path));
}

QList<ProcessImage> processSnapshot() {
    QList<ProcessImage> images;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.isValid())
        return images;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        const FileIdentity executable = identityOfPath(executableModulePath(entry.th32ProcessID));
        if (!executable.valid)
            continue;
        ProcessImage image;
        image.pid = entry.th32ProcessID;
        image.executableName = win32::fromWide(entry.szExeFile);
        image.executable = executable;
        images << image;
    }
    return images;
}

FileIdentity processExecutable(qint64 pid) {
    if (pid <= 0)
        return {};
    return identityOfPath(executableModulePath(static_cast<DWORD>(pid)));
}

qint64 currentProcessId() {
    return static_cast<qint64>(GetCurrentProcessId());
}

bool killProcess(qint64 pid) {
    if (pid <= 0)
        return false;
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
    return process.isValid() && TerminateProcess(process.get(), 0) != 0;
}

qint64 spawnDetached(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return 0;
    // A process is never a zombie of its parent here: closing both handles at
    // once leaves nothing behind.
    PROCESS_INFORMATION started{};
    if (!createProcess(withNativeProgram(arguments), &started))
        return 0;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<qint64>(started.dwProcessId);
}

int spawnAndWait(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return -1;
    PROCESS_INFORMATION started{};
    if (!createProcess(withNativeProgram(arguments), &started))
        return -1;
    CloseHandle(started.hThread);
    UniqueHandle process(started.hProcess);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode))
        return -1;
    return static_cast<int>(exitCode);
}

TemporaryProgramHold::TemporaryProgramHold(const QString &path) {
    // No access rights of its own (the system adds the right to delete),
    // reading shared so the loader can map the program, inheritable so every
    // child started meanwhile keeps the file until it ends.
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    const HANDLE file = CreateFileW(win32::nativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    &inheritable, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        handle_ = reinterpret_cast<quintptr>(file);
}

TemporaryProgramHold::~TemporaryProgramHold() {
    if (handle_ != 0)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

} // namespace platform
