#include "display_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace quorvia {

namespace {

bool isLocalDisplay(const QByteArray &display) {
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    return host.isEmpty() || host == "unix" || host == "localhost" || host == "127.0.0.1" || host.startsWith('/');
}

} // namespace

bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return false;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() || !isLocalDisplay(display))
        return false;
    // Qt aborts the whole process when its X plug-in cannot connect, so the
    // display is tried first on a connection of our own.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool ok = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr)
        xcb_disconnect(connection);
    return ok;
}

} // namespace quorvia
