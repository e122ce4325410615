#include "platform/folder_picker.h"

#include "platform/win32/folder_dialog_events.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_native_window.h"
#include "platform/win32/window_class.h"

#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>

namespace platform {

namespace {

using Microsoft::WRL::ComPtr;
using win32::Win32NativeWindow;

constexpr wchar_t kObjectProperty[] = L"WrenkitFolderPicker";

/// COM on this thread for as long as the object lives, when it was not set up
/// already (an apartment of another kind is left as it is).
class ComScope {
  public:
    ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

  private:
    bool initialised_;
};

/// One pick: lives from pickFolder until its answer is sent. It runs the
/// dialog from a message posted to a hidden window of its own, so pickFolder
/// returns at once and the dialog's modal loop runs inside the message loop.
/// As a popup of the owner it learns when the owner goes first.
class FolderPick final : public win32::OwnedPopup {
  public:
    FolderPick(Win32NativeWindow &owner, const QString &initialFolder)
        : owner_(&owner), initialFolder_(initialFolder) {
        owner.addPopup(this);
    }
    ~FolderPick() override {
        if (owner_ != nullptr)
            owner_->removePopup(this);
        if (trigger_ != nullptr)
            DestroyWindow(trigger_);
    }
    FolderPick(const FolderPick &) = delete;
    FolderPick &operator=(const FolderPick &) = delete;

    /// Hands `pick` to a hidden window and posts it the start; false (and the
    /// pick is gone) when no window could be made.
    static bool start(std::unique_ptr<FolderPick> pick) {
        if (!win32::ensureWindowClass())
            return false;
        HWND trigger = CreateWindowExW(0, win32::kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        if (trigger == nullptr)
            return false;
        pick->trigger_ = trigger;
        SetPropW(trigger, kObjectProperty, pick.get());
        SetWindowLongPtrW(trigger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FolderPick::procedure));
        if (!PostMessageW(trigger, WM_USER, 0, 0))
            return false;
        pick.release(); // now held by its window, until the posted start
        return true;
    }

    void ownerMoved() override {}
    void ownerShown(bool) override {}
    HBRUSH controlColour(HWND, HDC) override { return nullptr; }
    void ownerGone() override { owner_ = nullptr; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_USER)
            return DefWindowProcW(window, message, wParam, lParam);
        std::unique_ptr<FolderPick> pick(static_cast<FolderPick *>(GetPropW(window, kObjectProperty)));
        if (!pick)
            return 0;
        RemovePropW(window, kObjectProperty);
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
        pick->run();
        return 0;
    }

    void run() {
        if (owner_ == nullptr)
            return;
        QString folder = initialFolder_;
        const std::wstring chosen = ask();
        const bool picked = !chosen.empty();
        if (picked)
            folder = QString::fromStdWString(chosen);
        // The dialog's loop may have seen the owner go.
        if (owner_ != nullptr)
            owner_->send(message::User + kFolderPickedCode, picked ? 1 : 0,
                         reinterpret_cast<qintptr>(&folder));
    }

    /// Shows the dialog modally; the chosen folder's path, or empty.
    std::wstring ask() {
        const ComScope com;
        ComPtr<IFileOpenDialog> dialog;
        if (FAILED(
                CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
            return std::wstring();
        if (!initialFolder_.isEmpty()) {
            ComPtr<IShellItem> start;
            if (SUCCEEDED(SHCreateItemFromParsingName(win32::nativePath(initialFolder_).c_str(), nullptr,
                                                      IID_PPV_ARGS(&start))))
                dialog->SetFolder(start.Get());
        }
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_NOCHANGEDIR);
        ComPtr<IFileDialogEvents> events;
        events.Attach(new win32::FolderDialogEvents);
        DWORD cookie = 0;
        const bool advised = SUCCEEDED(dialog->Advise(events.Get(), &cookie));
        const HRESULT shown = dialog->Show(owner_ != nullptr ? owner_->handle() : nullptr);
        if (advised)
            dialog->Unadvise(cookie);
        ComPtr<IShellItem> result;
        if (FAILED(shown) || FAILED(dialog->GetResult(&result)))
            return std::wstring();
        return win32::fileSystemPath(result.Get());
    }

    Win32NativeWindow *owner_;
    QString initialFolder_;
    HWND trigger_ = nullptr;
};

} // namespace

void pickFolder(NativeWindow &owner, const QString &initialFolder) {
    Win32NativeWindow *native = win32::win32Window(owner);
    if (native == nullptr)
        return;
    FolderPick::start(std::make_unique<FolderPick>(*native, initialFolder));
}

} // namespace platform
