#pragma once

#include "platform/native_window.h"

#include <QRect>
#include <QString>

#include <memory>

namespace platform {

/// A native single-line text box lying over a rectangle of a window's client
/// area. It holds at most 260 characters, shows a cue banner while empty (also
/// while focused), and Alt+F4 pressed in it closes its owner (a SysCommand
/// SysCommandClose is posted to the owner). UI thread only.
class EditBox {
  public:
    virtual ~EditBox() = default;
    /// Places the box over `clientRect` of the owner's client area.
    virtual void setRect(const QRect &clientRect) = 0;
    virtual void setVisible(bool visible) = 0;
    /// The text as the user left it (the last known text once the owner's
    /// system window is gone).
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setCueBanner(const QString &text) = 0;
    /// Text and background colours as 0x00BBGGRR values.
    virtual void setColours(quint32 textColour, quint32 backgroundColour) = 0;
};

/// Most characters an EditBox takes.
constexpr int kEditBoxMaxLength = 260;

/// A new, hidden edit box over `owner`, which must have been made with
/// createNativeWindow. The box may outlive the owner (it then only keeps its
/// last text). UI thread.
std::unique_ptr<EditBox> createEditBox(NativeWindow &owner);

} // namespace platform
