#pragma once

#include "ui/button_element.h"
#include "ui/checkbox_element.h"
#include "ui/edit_element.h"
#include "ui/element.h"
#include "ui/text_element.h"

#include <QString>

#include <memory>

// Builders of the page elements. Images are embedded resources named like
// "res/rc_bg.png"; a missing image leaves the element without one. Each returns
// a new element owned by the caller. UI thread (they measure text).

/// The image `imageName` at (x, y), sized to the image (empty rect when the
/// image is missing; it then draws its transparent fill).
std::unique_ptr<Element> makeImageElement(const QString &imageName, int x, int y);

/// A rectangle filled with `argb` (0xAARRGGBB).
std::unique_ptr<Element> makeFillElement(const Rect &rect, quint32 argb);

/// A button at (x, y). An empty hover name means the normal image, an empty
/// pressed name the hover image. Size: (width, height) when width > 0, else the
/// normal image's size, and when that is 0 wide the caption's size plus 5 each
/// way. Caption colour white.
std::unique_ptr<ButtonElement> makeButton(const QString &caption, const QString &normalImage,
                                          const QString &hoverImage, const QString &pressedImage, int x,
                                          int y, int width, int height, bool visible);

/// A check box at (x, y), width × height, with the standard box images
/// "res/checkbox_normal.png", "res/checkbox_hover.png",
/// "res/checkbox_checknormal.png" and "res/checkbox_checkhover.png".
std::unique_ptr<CheckboxElement> makeCheckbox(const QString &caption, quint32 captionColour, int x, int y,
                                              int width, int height, bool visible, bool checked);

/// Auto-sized white text with its top-left corner at (x, y).
std::unique_ptr<TextElement> makeText(const QString &text, bool visible, int x, int y);

/// An edit box over (x, y, width × height) showing `text`; colours 0x00BBGGRR.
std::unique_ptr<EditElement> makeEdit(const QString &text, quint32 textColour, int x, int y, int width,
                                      int height, quint32 backgroundColour);
