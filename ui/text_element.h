#pragma once

#include "ui/element.h"

#include <QString>

/// A line of text drawn from the rect's top-left, clipped to the rect. With
/// auto-size (the default) every setText measures the text and re-places the
/// rect from the anchor and alignment. Visible but not enabled, so the pointer
/// passes through it to the element below.
class TextElement : public Element {
  public:
    TextElement();

    void paint(Image &canvas, int state) override;

    const QString &text() const { return text_; }
    /// Stores the text; with auto-size, re-sizes and re-places the rect.
    void setText(const QString &text);
    quint32 colour() const { return colour_; }
    /// 0xAARRGGBB; white by default.
    void setColour(quint32 argb);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }

  private:
    bool autoSize_ = true;
    QString text_;
    quint32 colour_ = 0xFFFFFFFF;
};
