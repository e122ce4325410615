#pragma once

#include "ui/element.h"

#include <QSize>
#include <QString>

/// A push button: its normal image in the normal state (or the fill colour
/// when it has none), its hover image under the pointer, its pressed image while
/// pressed, and a caption centred on top. Enabled, visible, shows hover and
/// pressed states, hit-test code 1 (client area).
class ButtonElement : public Element {
  public:
    ButtonElement();

    void paint(Image &canvas, int state) override;

    const Image &pressedImage() const { return pressedImage_; }
    void setPressedImage(const Image &image);
    const QString &caption() const { return caption_; }
    /// Stores the caption and measures it.
    void setCaption(const QString &caption);
    /// The measured caption size.
    QSize captionSize() const { return captionSize_; }
    quint32 captionColour() const { return captionColour_; }
    /// 0xAARRGGBB; white by default.
    void setCaptionColour(quint32 argb);

  private:
    Image pressedImage_;
    QString caption_;
    QSize captionSize_{0, 0};
    quint32 captionColour_ = 0xFFFFFFFF;
};
