#pragma once

#include "tests/ui/ui_fixture.h"
#include "ui/application_pages.h"
#include "ui/edit_element.h"
#include "ui/page_host.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

/// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace uitest {

/// Records what the pages ask of the run, as short lines ("event 102", "run",
/// "finish 0", "message <text>", ...).
class RecordingHost : public PageHost {
  public:
    Mode mode() const override { return runMode; }
    void sendRunEvent(int actType, qint64 milliseconds, bool silent) override {
        calls << QStringLiteral("event %1 %2 %3")
                     .arg(actType)
                     .arg(milliseconds)
                     .arg(silent ? "silent" : "shown");
    }
    void removeUninstallMarker() override { calls << QStringLiteral("marker removed"); }
    void markInstallStart() override { calls << QStringLiteral("start tick"); }
    void postRunTask() override { calls << QStringLiteral("run"); }
    void postFinishTask(int code) override { calls << QStringLiteral("finish %1").arg(code); }
    void showMessage(const QString &text) override { calls << QStringLiteral("message ") + text; }
    int countSelfInstances() override { return instances; }
    void killOtherInstances() override { calls << QStringLiteral("kill others"); }

    Mode runMode = Mode::Install;
    int instances = 1;
    QStringList calls;
};

/// Hands the window's clicks and user messages to the pages, the way the
/// application object does, and counts close requests.
class PagesListener : public WindowListener {
  public:
    void onClick(LayeredWindow &, Element *element) override {
        if (pages != nullptr)
            pages->onClick(element);
    }
    bool onUserMessage(LayeredWindow &, quint32 code, quintptr wParam, qintptr lParam) override {
        return pages != nullptr && pages->onUserMessage(code, wParam, lParam);
    }
    bool onClose(LayeredWindow &) override {
        ++closes;
        return true;
    }
    ApplicationPages *pages = nullptr;
    int closes = 0;
};

/// A window with every page built and the free space steered by the test.
class PagesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window.nativeWindow().create();
        // Like the system's query: only absolute paths have a file system.
        pages = std::make_unique<ApplicationPages>(window, host, [this](const QString &path, quint64 *bytes) {
            if (!path.startsWith(QLatin1Char('/')))
                return false;
            *bytes = freeBytes;
            return true;
        });
        listener.pages = pages.get();
    }
    void TearDown() override {
        listener.pages = nullptr;
        pages.reset();
    }

    /// A click at client point (x, y): press and release there, as the native
    /// window reports them once the hit test answered "client".
    void click(int x, int y) {
        window.nativeWindow().send(platform::message::LButtonDown, 0, platform::packPoint(x, y));
        window.nativeWindow().send(platform::message::LButtonUp, 0, platform::packPoint(x, y));
        drainMessages();
    }

    /// The install page's folder box.
    EditElement *pathBox() {
        for (Element *element : pages->elements(pages::Install)) {
            if (auto *edit = dynamic_cast<EditElement *>(element))
                return edit;
        }
        return nullptr;
    }

    QSize clientSize() const { return window.nativeWindow().rect().size(); }

    RecordingHost host;
    PagesListener listener;
    LayeredWindow window{listener};
    quint64 freeBytes = 100000ull * 1048576;
    std::unique_ptr<ApplicationPages> pages;
};

} // namespace uitest
