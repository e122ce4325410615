#pragma once

#include "ui/element.h"

#include <QString>

/// A check box: a box image (unchecked or checked, each with a hover variant
/// used in the hover and pressed states) at the left, the caption 10 pixels
/// after it. A click toggles it. Enabled, visible, shows hover and pressed
/// states, hit-test code 1 (client area).
class CheckboxElement : public Element {
  public:
    CheckboxElement();

    void onClick() override;
    void paint(Image &canvas, int state) override;

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    const QString &caption() const { return caption_; }
    void setCaption(const QString &caption);
    quint32 captionColour() const { return captionColour_; }
    /// 0xAARRGGBB; white by default.
    void setCaptionColour(quint32 argb);
    /// The four box images.
    void setBoxImages(const Image &unchecked, const Image &uncheckedHover, const Image &checked,
                      const Image &checkedHover);

  private:
    bool checked_ = false;
    QString caption_;
    quint32 captionColour_ = 0xFFFFFFFF;
    Image unchecked_;
    Image uncheckedHover_;
    Image checkedImage_;
    Image checkedHover_;
};
