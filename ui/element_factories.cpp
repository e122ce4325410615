/*
 * Builds the page elements with make_unique and loads their images by name. Each builder sets the
 * element up through its public setters. No window is attached yet at that point, so the setters'
 * repaint requests do nothing. Sizes come from the arguments or from what the element is showing.
 * Text and captions are set before any step that measures them.
 */
#include "ui/element_factories.h"

#include "ui/text.h"

std::unique_ptr<Element> makeImageElement(const QString &imageName, int x, int y) {
    auto element = std::make_unique<Element>();
    const Image image = loadImage(imageName);
    element->setImage(image);
    // The rect takes the loaded image's own width and height.
    element->setRect(Rect::fromSize(x, y, image.width(), image.height()));
    return element;
}

std::unique_ptr<Element> makeFillElement(const Rect &rect, quint32 argb) {
    auto element = std::make_unique<Element>();
    element->setFillColour(argb);
    element->setRect(rect);
    return element;
}

std::unique_ptr<ButtonElement> makeButton(const QString &caption, const QString &normalImage,
                                          const QString &hoverImage, const QString &pressedImage, int x,
                                          int y, int width, int height, bool visible) {
    auto button = std::make_unique<ButtonElement>();
    // Images fall back in a chain: pressed to hover, and hover to normal. With only a normal name,
    // all three images are the same.
    const Image normal = normalImage.isEmpty() ? Image() : loadImage(normalImage);
    const Image hover = hoverImage.isEmpty() ? normal : loadImage(hoverImage);
    const Image pressed = pressedImage.isEmpty() ? hover : loadImage(pressedImage);
    button->setImage(normal);
    button->setHoverImage(hover);
    button->setPressedImage(pressed);
    // The caption has to be set before sizing, because captionSize below measures it.
    button->setCaption(caption);
    int w = width;
    int h = height;
    // Auto-sizing starts when width is 0 or less; a positive height passed alongside is then
    // ignored.
    if (w <= 0) {
        w = normal.width();
        h = normal.height();
        if (w == 0) {
            // For example, with no normal image and a caption measuring 60 × 14, the button gets
            // 65 × 19.
            w = button->captionSize().width() + 5;
            h = button->captionSize().height() + 5;
        }
    }
    button->setRect(Rect::fromSize(x, y, w, h));
    button->setVisible(visible);
    return button;
}

std::unique_ptr<CheckboxElement> makeCheckbox(const QString &caption, quint32 captionColour, int x, int y,
                                              int width, int height, bool visible, bool checked) {
    auto checkbox = std::make_unique<CheckboxElement>();
    checkbox->setBoxImages(loadImage(QStringLiteral("res/checkbox_normal.png")),
                           loadImage(QStringLiteral("res/checkbox_hover.png")),
                           loadImage(QStringLiteral("res/checkbox_checknormal.png")),
                           loadImage(QStringLiteral("res/checkbox_checkhover.png")));
    checkbox->setCaption(caption);
    checkbox->setCaptionColour(captionColour);
    // A check box is never measured: its rect is exactly width × height.
    checkbox->setRect(Rect::fromSize(x, y, width, height));
    checkbox->setVisible(visible);
    // The checked state is applied after the rect and visibility are set.
    checkbox->setChecked(checked);
    return checkbox;
}

std::unique_ptr<TextElement> makeText(const QString &text, bool visible, int x, int y) {
    auto element = std::make_unique<TextElement>();
    // Alignment 0 anchors the element by its top-left corner, so it stays at (x, y) as its size
    // follows the text.
    element->setAnchor(QPoint(x, y), 0);
    element->setText(text);
    element->setVisible(visible);
    return element;
}

std::unique_ptr<EditElement> makeEdit(const QString &text, quint32 textColour, int x, int y, int width,
                                      int height, quint32 backgroundColour) {
    auto edit = std::make_unique<EditElement>();
    edit->setText(text);
    edit->setColours(textColour, backgroundColour);
    edit->setRect(Rect::fromSize(x, y, width, height));
    return edit;
}
