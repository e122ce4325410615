#pragma once

#include "platform/linux/qt_native_window.h"
#include "res/image.h"
#include "tests/ui/image_fixture.h"
#include "ui/element.h"
#include "ui/layered_window.h"
#include "ui/window_listener.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace uitest {

/// Delivers everything posted so far, and what that posts in turn.
inline void drainMessages() {
    for (int round = 0; round < 5; ++round)
        QCoreApplication::sendPostedEvents();
}

struct UserMessage {
    quint32 code;
    quintptr wParam;
    qintptr lParam;
};

/// Records what a window tells its owner.
class RecordingListener : public WindowListener {
  public:
    void onClick(LayeredWindow &, Element *element) override { clicks.push_back(element); }
    bool onTimer(LayeredWindow &, quintptr id) override {
        timers.push_back(id);
        return true;
    }
    bool onUserMessage(LayeredWindow &, quint32 code, quintptr wParam, qintptr lParam) override {
        if (code == 0)
            ++repaints;
        else
            messages.push_back(UserMessage{code, wParam, lParam});
        return code != 0;
    }
    bool onClose(LayeredWindow &) override {
        ++closes;
        return handleClose;
    }

    std::vector<Element *> clicks;
    std::vector<quintptr> timers;
    std::vector<UserMessage> messages;
    int repaints = 0;
    int closes = 0;
    bool handleClose = true;
};

/// An element that counts its own clicks.
class CountingElement : public Element {
  public:
    explicit CountingElement(int hitTestCode) { setHitTestCode(hitTestCode); }
    void onClick() override { ++clicks; }
    int clicks = 0;
};

/// The Qt widget behind a window.
inline QWidget *widgetOf(Window &window) {
    auto *native = dynamic_cast<platform::QtNativeWindow *>(&window.nativeWindow());
    return native != nullptr ? native->widget() : nullptr;
}

/// A layered window of a known size with its system window made and its first
/// repaint done.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window.nativeWindow().setRect(QRect(200, 150, 100, 80));
        window.nativeWindow().create();
        drainMessages();
        listener.repaints = 0;
    }

    RecordingListener listener;
    LayeredWindow window{listener};
};

} // namespace uitest
