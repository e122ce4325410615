#pragma once

#include <QtGlobal>

class Element;
class LayeredWindow;

/// What a LayeredWindow tells its owner (the install or uninstall window).
/// Called on the UI thread from inside the window's message handling.
class WindowListener {
  public:
    virtual ~WindowListener() = default;
    /// A mouse button was released; `element` is the element the press started
    /// on (already told through Element::onClick), or null when the press hit
    /// none. Called for every release, wherever it happens.
    virtual void onClick(LayeredWindow &window, Element *element) = 0;
    /// A timer of the window fired. Returns whether it was used.
    virtual bool onTimer(LayeredWindow &window, quintptr timerId) {
        Q_UNUSED(window);
        Q_UNUSED(timerId);
        return false;
    }
    /// A message at or above message::User arrived, as its offset `code`. Code 0
    /// comes after every repaint. Returns whether it was handled.
    virtual bool onUserMessage(LayeredWindow &window, quint32 code, quintptr wParam, qintptr lParam) = 0;
    /// The window is asked to close. Returns true when handled (the window stays
    /// as the listener left it); false lets the window hide itself.
    virtual bool onClose(LayeredWindow &window) = 0;
};
