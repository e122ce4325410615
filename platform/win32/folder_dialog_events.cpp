/*
 * Event sink for a folder-picking file dialog that keeps the choice to places with a file-system
 * path. fileSystemPath is the shared test: OnFolderChange uses it to enable or disable OK, and
 * OnFileOk uses it to refuse confirmation.
 */
#include "platform/win32/folder_dialog_events.h"

#include <wrl/client.h>

#include <string>

namespace platform::win32 {

using Microsoft::WRL::ComPtr;

// The shell gives the path in memory from the COM task allocator, so it is copied and then freed;
// a null item or any failure gives empty text.
std::wstring fileSystemPath(IShellItem *item) {
    PWSTR path = nullptr;
    if (item == nullptr || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr)
        return std::wstring();
    std::wstring result(path);
    CoTaskMemFree(path);
    return result;
}

IFACEMETHODIMP FolderDialogEvents::QueryInterface(REFIID iid, void **object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IFileDialogEvents)) {
        *object = static_cast<IFileDialogEvents *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

IFACEMETHODIMP_(ULONG) FolderDialogEvents::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

IFACEMETHODIMP_(ULONG) FolderDialogEvents::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The count starts at 1 on construction, and the object deletes itself when it reaches 0.
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

IFACEMETHODIMP FolderDialogEvents::OnFileOk(IFileDialog *dialog) {
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(&result)))
        return S_FALSE;
    // S_FALSE keeps the dialog open, refusing a result that has no path.
    return fileSystemPath(result.Get()).empty() ? S_FALSE : S_OK;
}

IFACEMETHODIMP FolderDialogEvents::OnFolderChange(IFileDialog *dialog) {
    FILEOPENDIALOGOPTIONS options = 0;
    // Dialogs that do not pick folders keep OK as it is.
    if (FAILED(dialog->GetOptions(&options)) || !(options & FOS_PICKFOLDERS))
        return S_OK;
    ComPtr<IOleWindow> oleWindow;
    HWND window = nullptr;
    if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(&oleWindow))) || FAILED(oleWindow->GetWindow(&window)))
        return S_OK;
    HWND ok = GetDlgItem(window, IDOK);
    wchar_t className[16] = {};
    // OK is only enabled or disabled when it is a standard button.
    if (ok == nullptr || GetClassNameW(ok, className, 16) == 0 || lstrcmpiW(className, L"Button") != 0)
        return S_OK;
    ComPtr<IShellItem> folder;
    const bool hasPath = SUCCEEDED(dialog->GetFolder(&folder)) && !fileSystemPath(folder.Get()).empty();
    EnableWindow(ok, hasPath);
    return S_OK;
}

} // namespace platform::win32
