#include "platform/message_box.h"

#include "platform/linux/qt_native_window.h"

#include <QApplication>
#include <QMessageBox>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <memory>

namespace platform {

namespace {

// libxcb is reached through dlopen so that the program does not link the X
// client library just to ask whether a display exists.
class XcbLibrary {
public:
    XcbLibrary() : handle_(dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL)) {}
    ~XcbLibrary() {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    XcbLibrary(const XcbLibrary &) = delete;
    XcbLibrary &operator=(const XcbLibrary &) = delete;

    // Connects to the display named by DISPLAY and hangs up at once.
    bool canConnect() const {
        if (handle_ == nullptr)
            return false;
        const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(handle_, "xcb_connect"));
        const auto hasError =
            reinterpret_cast<decltype(&xcb_connection_has_error)>(dlsym(handle_, "xcb_connection_has_error"));
        const auto disconnect = reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(handle_, "xcb_disconnect"));
        if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
            return false;
        xcb_connection_t *connection = connect(nullptr, nullptr);
        // xcb hands back an error object rather than null; it must still be freed.
        const bool ok = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr)
            disconnect(connection);
        return ok;
    }

private:
    void *handle_;
};

// A display on another host is reached over the network, where a connection
// attempt can stall for minutes; only displays on this machine are tried.
bool isLocalDisplay(const QByteArray &display) {
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    return host.isEmpty() || host == "unix" || host == "localhost" || host == "127.0.0.1" ||
           host.startsWith('/'); // a socket path, as launchd-style displays name it
}

} // namespace

bool displayAvailable() {
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (!platformName.isEmpty() && !platformName.startsWith("xcb"))
        return false;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() || !isLocalDisplay(display))
        return false;
    return XcbLibrary().canConnect();
}

bool showMessageBox(const QString &text, NativeWindow *owner) {
    std::unique_ptr<QApplication> ownApplication;
    if (QCoreApplication::instance() == nullptr) {
        if (!displayAvailable())
            return false;
        // Before the program's own application object exists a short-lived one
        // carries the box; the platform is named so that Qt cannot pick another
        // one and abort when that is missing.
        static char program[] = "wrenkit";
        static char platformOption[] = "-platform";
        static char platformValue[] = "xcb";
        static char *argv[] = {program, platformOption, platformValue, nullptr};
        static int argc = 3;
        ownApplication = std::make_unique<QApplication>(argc, argv);
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        return false;
    } else {
        // On offscreen and similar platforms nobody could ever press OK.
        const QString platformName = QGuiApplication::platformName();
        if (platformName != QLatin1String("xcb") && !platformName.startsWith(QLatin1String("wayland")))
            return false;
    }

    // A parent makes the box the window's own: the window manager keeps it over
    // that window, and Qt centres it there rather than on the screen.
    auto *native = dynamic_cast<QtNativeWindow *>(owner);
    QWidget *parent = native != nullptr && native->isVisible() ? native->widget() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    if (parent != nullptr)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    return true;
}

} // namespace platform
