#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <string>

namespace platform::win32 {

/// Events of a folder-picking file dialog that keep the choice to places with
/// a file-system path: OK is disabled in a folder without one, and confirming
/// such a place is refused. A reference-counted COM object: make it with
/// `new` (count 1) and hand it over with Release.
// COM interfaces have no virtual destructor by design: such objects end in
// Release, never through a pointer to the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FolderDialogEvents final : public IFileDialogEvents {
  public:
    FolderDialogEvents() = default;
    FolderDialogEvents(const FolderDialogEvents &) = delete;
    FolderDialogEvents &operator=(const FolderDialogEvents &) = delete;

    IFACEMETHODIMP QueryInterface(REFIID iid, void **object) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;

    IFACEMETHODIMP OnFileOk(IFileDialog *dialog) override;
    IFACEMETHODIMP OnFolderChanging(IFileDialog *, IShellItem *) override { return S_OK; }
    IFACEMETHODIMP OnFolderChange(IFileDialog *dialog) override;
    IFACEMETHODIMP OnSelectionChange(IFileDialog *) override { return S_OK; }
    IFACEMETHODIMP OnShareViolation(IFileDialog *, IShellItem *, FDE_SHAREVIOLATION_RESPONSE *) override {
        return S_OK;
    }
    IFACEMETHODIMP OnTypeChange(IFileDialog *) override { return S_OK; }
    IFACEMETHODIMP OnOverwrite(IFileDialog *, IShellItem *, FDE_OVERWRITE_RESPONSE *) override {
        return S_OK;
    }

  private:
    ~FolderDialogEvents() = default;
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

/// The file-system path of `item`, or an empty text when it has none (a
/// virtual place such as the control panel or a library).
std::wstring fileSystemPath(IShellItem *item);

} // namespace platform::win32
