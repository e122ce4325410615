#include "platform/elevation.h"

#include "platform/win32/command_line_quoting.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace platform {

namespace {

/// COM for the calling thread while alive: the shell may hand the start to a
/// COM-based handler. Undone only when this object set it up.
class ComScope {
  public:
    ComScope()
        : initialized_(
              SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComScope() {
        if (initialized_)
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

  private:
    bool initialized_;
};

} // namespace

int runElevatedAndWait(const QString &program, const QStringList &arguments) {
    if (program.isEmpty())
        return -1;
    ComScope com;
    const std::wstring file = win32::nativePath(program);
    const std::wstring parameters = win32::quoteArguments(arguments).toStdWString();
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // The shell's own error box would wait for a click, in a silent run for
    // ever; a failed start is reported by the caller instead.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"runas";
    execute.lpFile = file.c_str();
    execute.lpParameters = parameters.c_str();
    execute.nShow = SW_HIDE;
    // A declined prompt fails here (ERROR_CANCELLED) like any other failed start.
    if (!ShellExecuteExW(&execute) || !execute.hProcess)
        return -1;
    win32::UniqueHandle process(execute.hProcess);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode))
        return -1;
    return static_cast<int>(exitCode);
}

} // namespace platform
