#include "app/application_elements.h"

#include "platform/special_folders.h"
#include "ui/element_factories.h"

#include <QDir>

namespace {

/// An auto-sized text placed by `anchor` and `alignment`, empty at first.
TextElement *addText(ApplicationElements &elements, const QPoint &anchor, int alignment, quint32 colour) {
    TextElement *text = elements.keep(makeText(QString(), true, anchor.x(), anchor.y()));
    text->setColour(colour);
    text->setAnchor(anchor, alignment);
    return text;
}

} // namespace

QString defaultInstallFolder() {
    return QDir::toNativeSeparators(platform::appDataLocation() + QStringLiteral("/wrenkit"));
}

// The elements the run itself drives: the install folder box, the progress bar
// with its status line and percentage, and the error line. The skinned
// backgrounds and buttons of each page join these lists where they belong.
void layoutPages(ApplicationElements &elements) {
    elements.installPath = elements.keep(makeEdit(defaultInstallFolder(), 0xFFFFFF, 97, 586, 650, 30, 0x352C20));

    const Rect bar{75, 570, 925, 578};
    elements.progressTrack = elements.keep(makeFillElement(bar, 0xFF2D3849));
    elements.progressFill = elements.keep(makeFillElement(bar, 0xFFFF5F49));
    elements.progressText = addText(elements, QPoint(76, 592), 3, 0xFF818F9C);
    elements.percentageText = addText(elements, QPoint(920, 592), 5, 0xFF818F9C);
    elements.errorText = addText(elements, QPoint(230, 250), 4, 0xFFE2E3E4);

    elements.pages[PageInstall] = {elements.installPath};
    elements.pages[PageError] = {elements.errorText};
    elements.pages[PageProgress] = {elements.progressTrack, elements.progressFill, elements.progressText,
                                    elements.percentageText};
}
