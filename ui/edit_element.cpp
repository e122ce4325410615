/*
 * Keeps a native edit box in step with the element. Each setting is stored in a field and also
 * passed to the box once it exists. The first paint in a window creates the box and hands it the
 * stored colours, text, cue banner, rect and visibility.
 */
#include "ui/edit_element.h"

#include "platform/edit_box.h"
#include "ui/layered_window.h"

EditElement::EditElement() = default;

EditElement::~EditElement() = default;

void EditElement::paint(Image &, int) {
    if (!box_ && window() != nullptr) {
        box_ = platform::createEditBox(window()->hostWindow());
        // box_ stays empty after a failed creation, so the next paint tries again.
        if (!box_)
            return;
        box_->setColours(textColour_, backgroundColour_);
        box_->setText(text_);
        box_->setCueBanner(cueBanner_);
        box_->setRect(rect().toQRect());
        box_->setVisible(isVisible());
        return;
    }
    if (box_)
        box_->setRect(rect().toQRect());
}

void EditElement::onChanged() {
    if (box_)
        box_->setVisible(isVisible());
    invalidate();
}

QString EditElement::text() {
    // Reading the text refreshes the stored copy.
    if (box_)
        text_ = box_->text();
    return text_;
}

void EditElement::setText(const QString &text) {
    text_ = text;
    if (box_)
        box_->setText(text);
}

void EditElement::setCueBanner(const QString &text) {
    cueBanner_ = text;
    if (box_)
        box_->setCueBanner(text);
}

void EditElement::setColours(quint32 textColour, quint32 backgroundColour) {
    textColour_ = textColour;
    backgroundColour_ = backgroundColour;
    if (box_)
        box_->setColours(textColour, backgroundColour);
}
