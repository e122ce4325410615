/*
 * Builds the system's general font, forced to 10 points, upright and normal weight.
 */
#include "platform/linux/general_font.h"

#include <QFontDatabase>

namespace platform {

QFont generalFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10.0);
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace platform
