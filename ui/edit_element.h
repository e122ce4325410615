#pragma once

#include "ui/element.h"

#include <QString>

#include <memory>

namespace platform {
class EditBox;
}

/// A native single-line edit box lying over the element's rect. The box is made
/// at the element's first paint in a window and follows the element's rect and
/// visibility; the element itself draws nothing. Colours are 0x00BBGGRR values.
/// Enabled, visible, hit-test code 2. UI thread only (also for text()).
class EditElement : public Element {
  public:
    EditElement();
    ~EditElement() override;

    /// Makes the box when missing and keeps it over the rect.
    void paint(Image &canvas, int state) override;
    /// Shows or hides the box with the element, then asks for a repaint.
    void onChanged() override;

    /// The box's live text (the stored text before the box exists).
    QString text();
    void setText(const QString &text);
    const QString &cueBanner() const { return cueBanner_; }
    /// Grey hint shown while the box is empty, also while it has the focus.
    void setCueBanner(const QString &text);
    quint32 textColour() const { return textColour_; }
    quint32 backgroundColour() const { return backgroundColour_; }
    /// Text colour (black by default) and background colour (white by default).
    void setColours(quint32 textColour, quint32 backgroundColour);
    /// Whether the native box exists yet.
    bool hasEditBox() const { return box_ != nullptr; }

  private:
    std::unique_ptr<platform::EditBox> box_;
    QString text_;
    QString cueBanner_;
    quint32 textColour_ = 0x000000;
    quint32 backgroundColour_ = 0xFFFFFF;
};
