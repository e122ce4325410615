/*
 * Puts a native Edit control over a Win32NativeWindow for text entry and offers it through the
 * EditBox interface, made by createEditBox. The box registers with its owner as an owned popup, so
 * the owner calls ownerMoved, ownerShown, controlColour and ownerGone as its own state changes.
 * The control's window procedure is subclassed: a window property carries the box object so the
 * shared static procedure can find it, and the previous procedure still receives every message
 * afterwards. The text is cached in lastText_ so that it outlives the control, which the owner's
 * destruction can take away first.
 */
#include "platform/edit_box.h"

#include "platform/win32/win32_native_window.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace platform {

namespace {

using win32::Win32NativeWindow;

// Name of the window property that holds the Win32EditBox pointer on its control.
constexpr wchar_t kObjectProperty[] = L"WrenkitEditBox";

/// The system's message font, made once and kept for the process: every box
/// shares it.
HFONT messageFont() {
    // When the system metrics cannot be read, the stock GUI font is used instead.
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }();
    return font;
}

/// The standard Edit control as an owned popup over the owner's client area.
/// A child window would not show on a layered owner, whose content is only
/// what it presents; as a popup it lies above the owner and follows its moves
/// and visibility.
class Win32EditBox final : public EditBox, public win32::OwnedPopup {
  public:
    // The owner's window is created first, because the popup needs its handle as owner. The box is
    // added as a popup even when that fails, so the destructor's removePopup always has a match.
    // Any failure leaves edit_ null, and every method then works on the cached state alone.
    explicit Win32EditBox(Win32NativeWindow &owner) : owner_(&owner) {
        owner.create();
        owner.addPopup(this);
        if (owner.handle() == nullptr)
            return;
        edit_ = CreateWindowExW(0, L"Edit", L"", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 0, 0, owner.handle(),
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        if (edit_ == nullptr)
            return;
        SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont()), TRUE);
        SendMessageW(edit_, EM_LIMITTEXT, kEditBoxMaxLength, 0);
        // The property is set before subclassing, so the first message the new procedure sees
        // already finds the object.
        SetPropW(edit_, kObjectProperty, this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32EditBox::procedure)));
        // A brush for the default white background; setColours replaces it.
        brush_ = CreateSolidBrush(backgroundColour_);
    }

    // removePopup runs only while the owner lives, since ownerGone clears owner_ when the owner
    // goes first. DestroyWindow runs the procedure's WM_DESTROY and WM_NCDESTROY cases, which save
    // the text and unhook the box.
    ~Win32EditBox() override {
        if (owner_ != nullptr)
            owner_->removePopup(this);
        if (edit_ != nullptr)
            DestroyWindow(edit_);
        if (brush_ != nullptr)
            DeleteObject(brush_);
    }

    Win32EditBox(const Win32EditBox &) = delete;
    Win32EditBox &operator=(const Win32EditBox &) = delete;

    void setRect(const QRect &clientRect) override {
        clientRect_ = clientRect;
        place();
    }

    void setVisible(bool visible) override {
        visible_ = visible;
        applyVisibility(owner_ != nullptr && owner_->isVisible());
    }

    QString text() const override {
        // The text is read from the control while it exists; after that, the last text it held is
        // returned.
        if (edit_ != nullptr)
            lastText_ = currentText();
        return lastText_;
    }

    void setText(const QString &text) override {
        // The control's limit holds for typing only; text set from here would
        // pass it unchecked.
        lastText_ = text.left(kEditBoxMaxLength);
        if (edit_ != nullptr)
            SetWindowTextW(edit_, lastText_.toStdWString().c_str());
    }

    void setCueBanner(const QString &text) override {
        if (edit_ == nullptr)
            return;
        const std::wstring banner = text.toStdWString();
        // wParam TRUE: the banner stays while the box has the focus.
        SendMessageW(edit_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(banner.c_str()));
    }

    void setColours(quint32 textColour, quint32 backgroundColour) override {
        textColour_ = textColour;
        // A new brush is made only when the colour changes or no brush exists. If creation fails,
        // the old brush and colour both stay, so the two always match.
        if (backgroundColour != backgroundColour_ || brush_ == nullptr) {
            HBRUSH brush = CreateSolidBrush(backgroundColour);
            if (brush != nullptr) {
                if (brush_ != nullptr)
                    DeleteObject(brush_);
                brush_ = brush;
                backgroundColour_ = backgroundColour;
            }
        }
        // Repainting makes the control ask controlColour for its colours again.
        if (edit_ != nullptr)
            InvalidateRect(edit_, nullptr, TRUE);
    }

    void ownerMoved() override { place(); }

    void ownerShown(bool shown) override { applyVisibility(shown); }

    HBRUSH controlColour(HWND control, HDC dc) override {
        // Returns null for any control other than this box's own.
        if (control != edit_ || edit_ == nullptr)
            return nullptr;
        SetTextColor(dc, textColour_);
        SetBkColor(dc, backgroundColour_);
        return brush_;
    }

    void ownerGone() override { owner_ = nullptr; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Messages that arrive before the property is set or after it is removed go to the default
        // procedure.
        auto *self = static_cast<Win32EditBox *>(GetPropW(window, kObjectProperty));
        if (self == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        const WNDPROC previous = self->previous_;
        switch (message) {
        case WM_SYSCOMMAND:
            // Alt+F4 in the box asks the box to close; it is the owner that
            // the user means.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                // The close is posted to the owner as its own command, and the box swallows the
                // message either way.
                if (self->owner_ != nullptr)
                    self->owner_->post(message::SysCommand, wParam, static_cast<qintptr>(lParam));
                return 0;
            }
            break;
        case WM_DESTROY:
            // The owner's end takes its owned windows along; the text stays.
            self->lastText_ = self->currentText();
            break;
        case WM_NCDESTROY:
            // Before the control's last message, the old procedure is put back and the property
            // removed. edit_ is cleared so that no method touches the dead handle.
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(window, kObjectProperty);
            self->edit_ = nullptr;
            break;
        default:
            break;
        }
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }

    QString currentText() const {
        // Holds the length plus the terminator: for 5 characters the buffer is 6 wide and
        // GetWindowTextW returns 5. A zero or failed read gives empty text.
        std::wstring buffer(static_cast<size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
        const int length = GetWindowTextW(edit_, buffer.data(), static_cast<int>(buffer.size()));
        return QString::fromWCharArray(buffer.data(), length > 0 ? length : 0);
    }

    void place() {
        if (edit_ == nullptr || owner_ == nullptr)
            return;
        // clientRect_ is relative to the owner, so it is shifted by the top-left of
        // owner_->rect(). For example, (10,20) under an owner at (300,200) places the popup at
        // (310,220).
        const QRect screen = clientRect_.translated(owner_->rect().topLeft());
        RECT now{};
        GetWindowRect(edit_, &now);
        // When the bounds are unchanged, SetWindowPos is skipped.
        if (now.left == screen.left() && now.top == screen.top() && now.right - now.left == screen.width() &&
            now.bottom - now.top == screen.height())
            return;
        SetWindowPos(edit_, nullptr, screen.left(), screen.top(), screen.width(), screen.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void applyVisibility(bool ownerShown) {
        if (edit_ == nullptr)
            return;
        // The box shows only when both it and its owner are visible. SW_SHOWNA shows the box
        // without activating it.
        const bool show = visible_ && ownerShown;
        if (show != (IsWindowVisible(edit_) != FALSE))
            ShowWindow(edit_, show ? SW_SHOWNA : SW_HIDE);
    }

    // Null after ownerGone.
    Win32NativeWindow *owner_;
    HWND edit_ = nullptr;
    WNDPROC previous_ = nullptr;
    QRect clientRect_;
    bool visible_ = false;
    // Mutable so that the const text() can refresh the cache.
    mutable QString lastText_;
    quint32 textColour_ = 0x000000;
    quint32 backgroundColour_ = 0xFFFFFF;
    HBRUSH brush_ = nullptr;
};

} // namespace

std::unique_ptr<EditBox> createEditBox(NativeWindow &owner) {
    // When win32Window finds no Win32NativeWindow, no box is made and null is returned.
    Win32NativeWindow *native = win32::win32Window(owner);
    if (native == nullptr)
        return nullptr;
    return std::make_unique<Win32EditBox>(*native);
}

} // namespace platform
