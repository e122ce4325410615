/*
 * Wraps a Windows module handle as a move-only owner. load opens a library by absolute path,
 * symbol looks up exported names in it, and unload, the destructor or a move-assignment frees it.
 * release drops the handle without freeing it. When a load fails, the error text is built from the
 * system's message for the error code.
 */
#include "platform/dynamic_library.h"

#include "platform/win32/wide_text.h"

#include <QFileInfo>

#include <windows.h>

#include <utility>

namespace {

// The system allocates and fills the buffer. A length of 0 means it has no message, and the empty
// string comes back. trimmed drops surrounding whitespace such as the message's closing line
// break.
QString systemMessage(DWORD error) {
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, static_cast<int>(length)).trimmed() : QString();
    LocalFree(text);
    return message;
}

} // namespace

DynamicLibrary::~DynamicLibrary() {
    unload();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool DynamicLibrary::load(const QString &absolutePath, QString *errorText) {
    // Any library held before is freed first, so a failed load leaves the object empty.
    unload();
    const std::wstring path = platform::win32::nativePath(absolutePath);
    // The library's dependencies are searched in its own folder first (the
    // altered search order), and the folder is also the DLL directory, so that
    // libraries it loads later by name come from beside it too.
    const std::wstring folder = platform::win32::nativePath(QFileInfo(absolutePath).absolutePath());
    // The DLL directory is a process-wide setting and stays set after this call, for every later
    // load in the process.
    SetDllDirectoryW(folder.c_str());
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        const DWORD error = GetLastError();
        if (errorText) {
            const QString reason = systemMessage(error);
            *errorText = reason.isEmpty()
                             ? QStringLiteral("cannot load %1 (error %2)").arg(absolutePath).arg(error)
                             : QStringLiteral("cannot load %1: %2").arg(absolutePath, reason);
        }
        return false;
    }
    handle_ = reinterpret_cast<void *>(module);
    return true;
}

void *DynamicLibrary::symbol(const QByteArray &name) const {
    // With no library or an empty name, null is returned without asking the system.
    if (!handle_ || name.isEmpty())
        return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name.constData()));
}

void DynamicLibrary::release() {
    // Forgets the handle without FreeLibrary, so the library stays loaded and nothing here frees
    // it later.
    handle_ = nullptr;
}

void DynamicLibrary::unload() {
    if (handle_)
        FreeLibrary(static_cast<HMODULE>(std::exchange(handle_, nullptr)));
}
