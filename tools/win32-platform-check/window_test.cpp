// The native window, text, edit box and folder dialog against the real window
// system (under Wine with Xvfb in CI): what the window framework relies on.
#include "platform/edit_box.h"
#include "platform/folder_picker.h"
#include "platform/native_window.h"
#include "platform/text_renderer.h"
#include "platform/win32/win32_native_window.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

/// Dispatches this thread's messages until `condition` holds or five seconds
/// have passed.
template <typename Condition> bool pumpUntil(Condition condition, int milliseconds = 5000) {
    // Both times are DWORD, so `GetTickCount() - start` stays correct even if the tick count wraps
    // between the two reads. The start time is taken before the first drain, so the limit covers
    // the whole wait.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        // Each round drains the whole queue before the condition is tested, so a condition fed by
        // listener callbacks sees everything already queued. A null window handle takes messages
        // for every window of this thread, not just one.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The condition is tested after draining, so even a condition that already holds costs one
        // drain. The function returns true as soon as it holds.
        if (condition())
            return true;
        // The limit is checked only after a drain and a test. With the default of 5000, the
        // function returns false at the first check after more than 5000 ms, possibly one sleep
        // and one drain later.
        if (GetTickCount() - start > static_cast<DWORD>(milliseconds))
            return false;
        // The 10 ms sleep keeps the loop from spinning. Messages that arrive meanwhile wait in the
        // queue for the next drain.
        Sleep(10);
    }
}

void pumpFor(int milliseconds) {
    // A condition that never holds turns pumpUntil into a fixed-length pump. It always runs the
    // full time, and its false result is thrown away.
    pumpUntil([] { return false; }, milliseconds);
}

// One recorded message with its raw parameters, kept in arrival order in Recorder::seen.
struct Seen {
    quint32 message;
    quintptr wParam;
    qintptr lParam;
};

/// Keeps every message of the messages it watches; `answer` may handle them.
class Recorder final : public NativeWindowListener {
  public:
    explicit Recorder(std::vector<quint32> watched) : watched_(std::move(watched)) {}

    // Every message at or above message::User is recorded, whatever the watched list says, so
    // posted user messages always show up. Recording happens before `answer` runs, so a handled
    // message is still seen. With no `answer` set, the listener returns false, which the tests
    // treat as unhandled.
    bool onNativeMessage(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override {
        if (std::find(watched_.begin(), watched_.end(), message) != watched_.end() ||
            message >= message::User)
            seen.push_back({message, wParam, lParam});
        return answer ? answer(message, wParam, lParam, result) : false;
    }

    // Copies out only the ids, in order, so a whole sequence can be compared with one EXPECT_EQ.
    std::vector<quint32> messages() const {
        std::vector<quint32> result;
        for (const Seen &entry : seen)
            result.push_back(entry.message);
        return result;
    }
    // Searches a fresh copy of the ids each time, which is cheap at the sizes these tests record.
    bool saw(quint32 message) const {
        const std::vector<quint32> all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }

    // Public so tests can clear, index and inspect it between steps. `answer` below is public too
    // and can be swapped mid-test.
    std::vector<Seen> seen;
    std::function<bool(quint32, quintptr, qintptr, qintptr *)> answer;

  private:
    std::vector<quint32> watched_;
};

// The layered combination used by several tests. In the creation test, Layered is the flag checked
// against WS_EX_LAYERED.
constexpr quint32 kLayeredFlags =
    window_flags::Frameless | window_flags::TaskbarButton | window_flags::Layered;

// Each pixel gets the word's bytes from low to high. So 0xFF2080E0 gives bytes E0, 80, 20, FF:
// blue, green, red, alpha in BGRA order, which is why the screen test expects RGB(0x20, 0x80,
// 0xE0). The size is computed in int before the cast.
std::vector<unsigned char> solidCanvas(int width, int height, quint32 bgraWord) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = bgraWord & 0xFF;
        pixels[i + 1] = (bgraWord >> 8) & 0xFF;
        pixels[i + 2] = (bgraWord >> 16) & 0xFF;
        pixels[i + 3] = (bgraWord >> 24) & 0xFF;
    }
    return pixels;
}

// GetClientRect always reports left and top as zero, so right and bottom are the client size. The
// origin is moved to screen coordinates. The tests compare the result with the rect given to
// setRect, so that rect is the client area, not the outer frame.
QRect clientRectOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return QRect(origin.x, origin.y, client.right, client.bottom);
}

TEST(NativeWindow, CreateMakesAHiddenWindowOfTheClientRectAndReportsIt) {
    struct Case {
        const char *name;
        quint32 flags;
    };
    // The same checks run for a framed and a layered window. For the framed one, the outer window
    // is larger than the client rect being checked.
    for (const Case &c : {Case{"framed", window_flags::Default}, Case{"layered", kLayeredFlags}}) {
        SCOPED_TRACE(c.name);
        Recorder listener({message::Move, message::Size});
        auto window = createNativeWindow(listener);
        window->setFlags(c.flags);
        const QRect wanted(120, 130, 200, 150);
        window->setRect(wanted);
        // A rect set before create must not produce Move or Size, because no system window exists
        // yet.
        EXPECT_TRUE(listener.seen.empty()) << "nothing before the system window exists";
        window->create();
        HWND handle = win32::windowHandle(*window);
        ASSERT_NE(handle, nullptr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->rect(), wanted);
        EXPECT_EQ(clientRectOnScreen(handle), wanted);
        wchar_t className[32] = {};
        GetClassNameW(handle, className, 32);
        EXPECT_EQ(QString::fromWCharArray(className), QStringLiteral("PxWindow"));
        // WS_EX_LAYERED must be present exactly when the Layered flag was set, no more and no
        // less.
        EXPECT_EQ((GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_LAYERED) != 0,
                  (c.flags & window_flags::Layered) != 0);

        // create must report a Move and then a Size. The position is read as signed, since screen
        // positions can be negative, and the size is read as unsigned.
        ASSERT_GE(listener.seen.size(), 2u);
        EXPECT_EQ(listener.seen[0].message, message::Move);
        EXPECT_EQ(pointXSigned(listener.seen[0].lParam), 120);
        EXPECT_EQ(pointYSigned(listener.seen[0].lParam), 130);
        EXPECT_EQ(listener.seen[1].message, message::Size);
        EXPECT_EQ(pointXUnsigned(listener.seen[1].lParam), 200);
        EXPECT_EQ(pointYUnsigned(listener.seen[1].lParam), 150);

        // A change is reported before setRect returns; a size-only change
        // reports a Size and leaves the position alone.
        listener.seen.clear();
        // Both position and size change here. Reading the width from `seen.back()` relies on the
        // Size being the last message recorded, after the Move.
        window->setRect(QRect(140, 160, 240, 170));
        EXPECT_TRUE(listener.saw(message::Move));
        ASSERT_TRUE(listener.saw(message::Size));
        EXPECT_EQ(pointXUnsigned(listener.seen.back().lParam), 240);
        EXPECT_EQ(clientRectOnScreen(handle), QRect(140, 160, 240, 170));
        listener.seen.clear();
        // Only the width changes, by 20.
        window->setRect(QRect(140, 160, 260, 170));
        EXPECT_TRUE(listener.saw(message::Size));
        EXPECT_EQ(window->rect(), QRect(140, 160, 260, 170));
        EXPECT_EQ(clientRectOnScreen(handle), QRect(140, 160, 260, 170));
    }
}

TEST(NativeWindow, ShowHideTitleAndTheHiddenFlag) {
    Recorder listener({});
    auto window = createNativeWindow(listener);
    // The title holds a non-ASCII character, to check that wide text round-trips through the
    // system window.
    window->setTitle(QStringLiteral("Installer \u4e2d"));
    window->hide();
    EXPECT_TRUE(window->flags() & window_flags::Hidden);
    HWND handle = win32::windowHandle(*window);
    wchar_t title[64] = {};
    GetWindowTextW(handle, title, 64);
    EXPECT_EQ(QString::fromWCharArray(title), QStringLiteral("Installer \u4e2d"));
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->flags() & window_flags::Hidden);
    // Dropping TaskbarButton on a shown window must switch it to a tool window without hiding it.
    window->setFlags(window->flags() & ~window_flags::TaskbarButton);
    EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(window->isVisible());
    window->hide();
    // Visibility is checked through the system here, not through the wrapper's own isVisible.
    EXPECT_FALSE(IsWindowVisible(handle));
}

TEST(NativeWindow, PostedMessagesArriveInOrderFromAnyThreadAndDieWithTheWindow) {
    Recorder listener({});
    auto window = createNativeWindow(listener);
    // Posting needs no system window: the messages wait for the loop.
    window->post(message::User + 1, 0, 0);
    // The second thread posts wParam 1 to 200 after the first post with wParam 0. So once all 201
    // have arrived, each entry's index equals its wParam. The thread is joined before any pumping.
    std::thread poster([&] {
        for (quintptr i = 1; i <= 200; ++i)
            window->post(message::User + 1, i, 0);
    });
    poster.join();
    ASSERT_TRUE(pumpUntil([&] { return listener.seen.size() >= 201; }));
    for (size_t i = 0; i < listener.seen.size(); ++i) {
        ASSERT_EQ(listener.seen[i].message, message::User + 1);
        ASSERT_EQ(listener.seen[i].wParam, i);
    }

    // Still queued when the window goes: dropped, never delivered to a
    // listener that may be gone too.
    listener.seen.clear();
    // Post after create, then destroy at once. The 200 ms pump that follows gives any leftover
    // message a chance to arrive, so the check would catch one.
    window->create();
    window->post(message::User + 3, 0, 0);
    window.reset();
    pumpFor(200);
    EXPECT_FALSE(listener.saw(message::User + 3));
}

TEST(NativeWindow, SendAnswersWithTheListenerOrTheDefaultProcessing) {
    Recorder listener({message::Close, message::Destroy, message::SysCommand});
    // Handles only User+7, answering twice its wParam, for example 21 gives 42. Everything else is
    // left to default processing.
    listener.answer = [](quint32 message, quintptr wParam, qintptr, qintptr *result) {
        if (message != message::User + 7)
            return false;
        *result = static_cast<qintptr>(wParam) * 2;
        return true;
    };
    auto window = createNativeWindow(listener);
    // A send with no system window still reaches the listener and returns its result.
    EXPECT_EQ(window->send(message::User + 7, 21, 0), 42) << "without a system window";
    window->show();
    EXPECT_EQ(window->send(message::User + 7, 50, 0), 100);

    // An unhandled close command closes, and an unhandled close destroys.
    listener.seen.clear();
    // Unhandled, the close command leads to Close and then Destroy, in that order. After that the
    // handle is null and the window is not visible.
    window->send(message::SysCommand, SysCommandClose, 0);
    EXPECT_EQ(listener.messages(),
              (std::vector<quint32>{message::SysCommand, message::Close, message::Destroy}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(win32::windowHandle(*window), nullptr);

    // A handled close keeps the window.
    listener.answer = [](quint32 message, quintptr, qintptr, qintptr *) { return message == message::Close; };
    window->show();
    window->send(message::Close, 0, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST(NativeWindow, LayeredWindowShowsItsCanvasCentredInTheWorkArea) {
    Recorder listener({});
    auto window = createNativeWindow(listener);
    window->setFlags(kLayeredFlags);
    window->setRect(QRect(0, 0, 160, 120));
    // Opaque pure colours: what reaches the screen is the same whether the
    // display blends by alpha or not.
    const std::vector<unsigned char> canvas = solidCanvas(160, 120, 0xFF2080E0);
    // The canvas is handed over before show, so the first frame on screen is already the canvas.
    window->present(canvas.data(), 160, 120);
    window->show();
    window->centre();

    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const QRect rect = window->rect();
    EXPECT_EQ(rect.size(), QSize(160, 120));
    // For example, a work area 1024 wide starting at 0 gives a left of (1024 - 160) / 2 = 432.
    // Integer division drops odd halves.
    EXPECT_EQ(rect.left(), area.left + (area.right - area.left - 160) / 2);
    EXPECT_EQ(rect.top(), area.top + (area.bottom - area.top - 120) / 2);
    EXPECT_EQ(clientRectOnScreen(win32::windowHandle(*window)), rect);

    HDC screen = GetDC(nullptr);
    COLORREF pixel = CLR_INVALID;
    // The screen may lag behind show, so the centre pixel is polled while messages are pumped. On
    // timeout, the last pixel read is printed in hex.
    EXPECT_TRUE(pumpUntil([&] {
        pixel = GetPixel(screen, rect.center().x(), rect.center().y());
        return pixel == RGB(0x20, 0x80, 0xE0);
    })) << "screen pixel "
        << std::hex << pixel;
    ReleaseDC(nullptr, screen);
}

TEST(NativeWindow, ButtonPressesReachTheListenerOnlyOverClientAreas) {
    Recorder listener({message::LButtonDown, message::LButtonUp});
    // Captured by reference, so changing `answer` later changes the hit-test reply without
    // replacing the listener.
    qintptr answer = hit::Client;
    listener.answer = [&](quint32 message, quintptr, qintptr, qintptr *result) {
        if (message != message::NcHitTest)
            return false;
        *result = answer;
        return true;
    };
    auto window = createNativeWindow(listener);
    window->setFlags(kLayeredFlags);
    window->setRect(QRect(300, 200, 120, 80));
    const std::vector<unsigned char> canvas = solidCanvas(120, 80, 0xFF000000);
    window->present(canvas.data(), 120, 80);
    window->show();
    // Pumping first lets the window really be shown before synthetic input arrives.
    pumpFor(200);

    // Moves the real cursor to screen coordinates, then queues a left press and release at that
    // spot.
    auto click = [](int x, int y) {
        SetCursorPos(x, y);
        INPUT inputs[2] = {};
        inputs[0].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].type = INPUT_MOUSE;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, inputs, sizeof(INPUT));
    };
    // The window's client origin is at (300, 200), so a click at (330, 250) must arrive at client
    // coordinates (30, 50).
    click(330, 250);
    ASSERT_TRUE(pumpUntil([&] { return listener.saw(message::LButtonUp); }));
    // Waiting was for the release, so the first entry must be the press that came before it.
    ASSERT_EQ(listener.seen.front().message, message::LButtonDown);
    EXPECT_EQ(pointXUnsigned(listener.seen.front().lParam), 30);
    EXPECT_EQ(pointYUnsigned(listener.seen.front().lParam), 50);

    // Over a caption the press drags the window instead.
    listener.seen.clear();
    // With a caption hit-test result, the system treats the press as a drag of the window, and no
    // client press reaches the listener.
    answer = hit::Caption;
    click(340, 240);
    // There is no event to wait for, so the pump runs for a fixed 300 ms.
    pumpFor(300);
    EXPECT_FALSE(listener.saw(message::LButtonDown));
}

TEST(TextRenderer, MeasuresGrowingTextAndLines) {
    EXPECT_EQ(measureText(QString()), QSize(0, 0));
    const QSize hg = measureText(QStringLiteral("Hg"));
    EXPECT_GT(hg.width(), 0);
    EXPECT_GT(hg.height(), 0);
    const QSize longer = measureText(QStringLiteral("HgHgHgHg"));
    EXPECT_GT(longer.width(), hg.width());
    EXPECT_EQ(longer.height(), hg.height());
    const QSize twoLines = measureText(QStringLiteral("Hg\nHg"));
    EXPECT_GT(twoLines.height(), hg.height() + hg.height() / 2);
    // 10 points at 96 dpi: a line is a good deal taller than 10 pixels but
    // nowhere near 30.
    EXPECT_GT(hg.height(), 10);
    EXPECT_LT(hg.height(), 30);
}

TEST(TextRenderer, DrawsOnlyInsideTheClipAndTheCanvas) {
    struct Case {
        const char *name;
        QRect clip;
    };
    const int width = 120;
    const int height = 40;
    // Three clips: inside the canvas, past its top-left into negative coordinates, and past its
    // right and bottom.
    for (const Case &c : {Case{"inside", QRect(10, 8, 40, 20)}, Case{"over the edges", QRect(-6, -4, 50, 30)},
                          Case{"over the far edge", QRect(100, 25, 60, 40)}}) {
        SCOPED_TRACE(c.name);
        // The canvas starts at zero, so any nonzero alpha is ink.
        std::vector<unsigned char> canvas(width * height * 4, 0);
        drawText(canvas.data(), width, height, c.clip, QStringLiteral("HgHgHgHgHgHgHgHg\nHgHgHgHg"),
                 0xFFFFFFFF);
        // This is the clip cut down to the canvas. For example, (-6, -4, 50, 30) becomes (0, 0,
        // 44, 26), and (100, 25, 60, 40) becomes (100, 25, 20, 15).
        const QRect allowed = c.clip.intersected(QRect(0, 0, width, height));
        int inside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char *pixel = &canvas[static_cast<size_t>((y * width + x) * 4)];
                if (pixel[3] == 0)
                    continue;
                ASSERT_TRUE(allowed.contains(x, y)) << "ink at " << x << "," << y;
                // Premultiplied white: no colour byte above the alpha.
                ASSERT_LE(pixel[0], pixel[3]);
                ++inside;
            }
        }
        // At least one pixel must be inked, so an empty drawing cannot pass the clip checks.
        EXPECT_GT(inside, 0);
    }
    std::vector<unsigned char> canvas(width * height * 4, 0);
    // A clip of zero width must leave every byte of the canvas at zero.
    drawText(canvas.data(), width, height, QRect(10, 10, 0, 20), QStringLiteral("Hg"), 0xFFFFFFFF);
    EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 0), static_cast<long>(canvas.size())) << "empty clip";
}

// Carries the search criteria into the enumeration callback through the LPARAM, and the result
// back out.
struct WindowSearch {
    HWND owner;
    const wchar_t *className;
    HWND found;
};

// The class name is compared without regard to case, and the owner must match exactly. Returning
// FALSE stops the enumeration at the first match.
BOOL CALLBACK matchWindow(HWND window, LPARAM data) {
    auto *search = reinterpret_cast<WindowSearch *>(data);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (lstrcmpiW(className, search->className) != 0 || GetWindow(window, GW_OWNER) != search->owner)
        return TRUE;
    search->found = window;
    return FALSE;
}

/// The window of class `className` that `owner` owns, among `thread`'s.
HWND findOwned(DWORD thread, HWND owner, const wchar_t *className) {
    WindowSearch search{owner, className, nullptr};
    // If no window matches, `found` keeps its nullptr.
    EnumThreadWindows(thread, matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// The edit box's own window: the one Edit window that `owner` owns.
HWND findEdit(HWND owner) {
    return findOwned(GetCurrentThreadId(), owner, L"Edit");
}

TEST(EditBox, KeepsAtMost260CharactersSetOrTyped) {
    Recorder listener({});
    auto owner = createNativeWindow(listener);
    owner->setRect(QRect(100, 100, 300, 100));
    owner->show();
    auto box = createEditBox(*owner);
    ASSERT_TRUE(box);
    box->setRect(QRect(10, 20, 200, 24));
    box->setVisible(true);
    HWND edit = findEdit(win32::windowHandle(*owner));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(IsWindowVisible(edit));

    // Setting 300 characters keeps only the first 260.
    box->setText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(box->text(), QString(260, QLatin1Char('x')));

    box->setText(QString(258, QLatin1Char('a')));
    // Puts the caret after 258 characters, so of the five typed characters only "bc" fit under the
    // limit.
    SendMessageW(edit, EM_SETSEL, 258, 258);
    for (wchar_t c : std::wstring(L"bcdef"))
        SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(box->text(), QString(258, QLatin1Char('a')) + QStringLiteral("bc"));

    box->setText(QString());
    for (wchar_t c : std::wstring(L"C:\\Quorvia"))
        SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(box->text(), QStringLiteral("C:\\Quorvia"));

    // The text outlives the owner.
    owner.reset();
    EXPECT_EQ(box->text(), QStringLiteral("C:\\Quorvia"));
    EXPECT_FALSE(IsWindow(edit));
}

TEST(EditBox, FollowsItsOwnerAndPaintsInItsColours) {
    Recorder listener({message::SysCommand, message::Close});
    // Consuming Close keeps the owner alive when Alt+F4 arrives at the end.
    listener.answer = [](quint32 message, quintptr, qintptr, qintptr *) { return message == message::Close; };
    auto owner = createNativeWindow(listener);
    owner->setFlags(kLayeredFlags);
    owner->setRect(QRect(100, 100, 300, 100));
    owner->show();
    auto box = createEditBox(*owner);
    // Text colour first, then background, matching the checks on the device context below.
    box->setColours(0x00123456, 0x00ABCDEF);
    box->setCueBanner(QStringLiteral("Choose a folder"));
    box->setRect(QRect(10, 20, 200, 24));
    box->setVisible(true);
    HWND edit = findEdit(win32::windowHandle(*owner));
    ASSERT_NE(edit, nullptr);
    wchar_t banner[32] = {};
    SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(banner), 32);
    EXPECT_EQ(QString::fromWCharArray(banner), QStringLiteral("Choose a folder"));
    RECT placed{};
    GetWindowRect(edit, &placed);
    // The box's rect is relative to the owner's client area: (100 + 10, 100 + 20).
    EXPECT_EQ(QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top),
              QRect(110, 120, 200, 24));

    // Moving the owner by (50, 30) must move the box by the same amount, to (160, 150).
    owner->setRect(QRect(150, 130, 300, 100));
    GetWindowRect(edit, &placed);
    EXPECT_EQ(QPoint(placed.left, placed.top), QPoint(160, 150));

    owner->hide();
    EXPECT_FALSE(IsWindowVisible(edit));
    owner->show();
    EXPECT_TRUE(IsWindowVisible(edit));
    // The box can be hidden on its own while its owner stays shown.
    box->setVisible(false);
    EXPECT_FALSE(IsWindowVisible(edit));
    box->setVisible(true);

    // The colour question the box asks its owner.
    HDC dc = GetDC(edit);
    // Asks the owner the question the edit control asks when it paints. The owner must return a
    // brush and set both colours on the device context.
    const auto brush = SendMessageW(win32::windowHandle(*owner), WM_CTLCOLOREDIT,
                                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetTextColor(dc), 0x00123456u);
    EXPECT_EQ(GetBkColor(dc), 0x00ABCDEFu);
    ReleaseDC(edit, dc);

    // Alt+F4 in the box closes the owner.
    SendMessageW(edit, WM_SYSKEYDOWN, VK_F4, 0x20000001);
    ASSERT_TRUE(pumpUntil([&] { return listener.saw(message::Close); }));
    ASSERT_TRUE(listener.saw(message::SysCommand));
    // The first entry recorded is the system command. Its low four bits are masked off before
    // comparing with SysCommandClose.
    EXPECT_EQ(listener.seen.front().wParam & 0xFFF0, SysCommandClose);
}

// Shared between the UI thread and the presser thread. uiThread is taken on the thread that builds
// the watch. `dialog` is written by the presser and read after the join.
struct DialogWatch {
    DWORD uiThread = GetCurrentThreadId();
    HWND owner = nullptr;
    std::wstring typedFolder; ///< typed into the name box before the button, when not empty
    std::atomic<HWND> dialog{nullptr};
};

/// The id of the file dialog's name box.
constexpr int kFileNameBox = 1152;

/// Waits on another thread for the dialog that the UI thread shows over the
/// owner, and presses `button` in it (by its command, as the button does).
std::thread pressInDialog(DialogWatch &watch, int button) {
    // Polls up to 500 times at 20 ms, about ten seconds, for a visible dialog owned by `owner` on
    // the UI thread.
    return std::thread([&watch, button] {
        for (int i = 0; i < 500; ++i) {
            HWND found = findOwned(watch.uiThread, watch.owner, L"#32770");
            if (found != nullptr && IsWindowVisible(found)) {
                watch.dialog = found;
                Sleep(300); // let the dialog settle into its folder
                if (!watch.typedFolder.empty())
                    SendMessageW(GetDlgItem(found, kFileNameBox), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(watch.typedFolder.c_str()));
                // Queues the button's command for the dialog's thread and returns, so the presser
                // thread ends right after the press.
                PostMessageW(found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(found, button)));
                return;
            }
            Sleep(20);
        }
    });
}

TEST(FolderPicker, OpensOverTheOwnerAndSendsItsAnswer) {
    QTemporaryDir start;
    QTemporaryDir other;
    ASSERT_TRUE(start.isValid() && other.isValid());
    struct Case {
        const char *name;
        int button;
        QString typed;
        quintptr expectedChosen;
        QString expectedFolder;
    };
    // Cancelling must report 0 and the start folder, even though another folder was typed.
    // Confirming must report 1 and the typed folder.
    for (const Case &c : {Case{"cancelled", IDCANCEL, other.path(), 0, start.path()},
                          Case{"confirmed", IDOK, other.path(), 1, other.path()}}) {
        SCOPED_TRACE(c.name);
        Recorder listener({});
        auto owner = createNativeWindow(listener);
        QString answer;
        // The answer's text arrives as a pointer in lParam. It is copied into `answer` while the
        // call lasts.
        listener.answer = [&](quint32 message, quintptr, qintptr lParam, qintptr *) {
            if (message == message::User + kFolderPickedCode)
                answer = *reinterpret_cast<const QString *>(lParam);
            return false;
        };
        owner->setRect(QRect(100, 100, 300, 200));
        owner->show();
        DialogWatch watch;
        watch.owner = win32::windowHandle(*owner);
        watch.typedFolder = QDir::toNativeSeparators(c.typed).toStdWString();
        std::thread presser = pressInDialog(watch, c.button);
        // pickFolder returns at once. The dialog and its answer come later, while this thread
        // pumps messages.
        pickFolder(*owner, start.path());
        EXPECT_TRUE(listener.seen.empty()) << "pickFolder returns before the dialog";
        const bool answered = pumpUntil([&] { return !listener.seen.empty(); }, 15000);
        // Joined before any assertion can return, so the thread never outlives `watch`.
        presser.join();
        ASSERT_NE(watch.dialog.load(), nullptr) << "no dialog appeared";
        ASSERT_TRUE(answered);
        ASSERT_EQ(listener.seen.size(), 1u);
        EXPECT_EQ(listener.seen[0].message, message::User + kFolderPickedCode);
        EXPECT_EQ(listener.seen[0].wParam, c.expectedChosen);
        // Compared with forward slashes and without regard to case, since the dialog may report
        // the path in a different form.
        EXPECT_EQ(QDir::fromNativeSeparators(answer).toLower(), c.expectedFolder.toLower());
    }
}

TEST(FolderPicker, NothingArrivesWhenTheOwnerGoesFirst) {
    Recorder listener({});
    auto owner = createNativeWindow(listener);
    owner->show();
    // The owner is destroyed right after the dialog is requested. The 300 ms pump then gives any
    // answer time to arrive, so the check would catch one.
    pickFolder(*owner, QDir::tempPath());
    owner.reset();
    pumpFor(300);
    EXPECT_TRUE(listener.seen.empty());
}

} // namespace
