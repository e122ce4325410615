#pragma once

#include <QString>

namespace platform {

/// Whether a graphical display answers: an X display on this machine that
/// accepts a connection, unless QT_QPA_PLATFORM asks for another platform
/// (offscreen, minimal, ...). On Windows: whether the process's window station
/// is one a person sees (not a service's). Takes at most a local connection
/// attempt; never needs a display itself. Any thread.
bool displayAvailable();

class NativeWindow;

/// Shows a modal message box with `text`, the system's default caption and only
/// an OK button, and blocks until it is dismissed. With an `owner` that is
/// shown, the box belongs to it: modal to that window and centred on it;
/// otherwise it is owned by no window. Returns false without showing anything
/// when no display answers or the running application object cannot show
/// widgets (Windows: or the window system was set up for a headless run).
/// Main thread only.
bool showMessageBox(const QString &text, NativeWindow *owner = nullptr);

} // namespace platform
