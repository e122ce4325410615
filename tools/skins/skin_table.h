#pragma once

#include "tools/skins/png_writer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace skins {

/// One image the program embeds: its resource file name under res/, the size
/// and PNG kind the windows expect, and how it is painted.
struct Skin {
    QString file;
    QSize size;
    PngKind kind;
    std::function<QImage()> paint;
};

/// Every skin, in the order of the program's resource table, then the icon.
std::vector<Skin> skinTable();

} // namespace skins
