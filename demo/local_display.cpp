#include "local_display.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorvia {

namespace {

bool isLocalDisplay(const QByteArray &display) {
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    return host.isEmpty() || host == "unix" || host == "localhost" || host == "127.0.0.1" ||
           host.startsWith('/');
}

} // namespace

LocalDisplay::LocalDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() || !isLocalDisplay(display))
        return;
    // Qt aborts the whole process when its X plug-in cannot connect, so the
    // display is tried first on a connection of our own.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb hands back an error object rather than null; it must still be freed.
    if (connection != nullptr && xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    connection_ = connection;
}

LocalDisplay::~LocalDisplay() {
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

} // namespace quorvia
