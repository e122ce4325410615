#pragma once

class Element;

namespace platform {
class NativeWindow;
}

/// What an element needs of the window whose element list holds it. The
/// window implements it; elements know no more of the window than this. UI
/// thread only.
class ElementHost {
  public:
    virtual ~ElementHost() = default;

    /// Asks for a repaint; any number of requests before it happens cost one.
    virtual void invalidate() = 0;
    /// The native window the elements are drawn into.
    virtual platform::NativeWindow &hostWindow() = 0;
    /// `element` is being destroyed: it leaves the list at once.
    virtual void forgetElement(Element *element) = 0;
};
