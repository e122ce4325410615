#pragma once

#include <QImage>
#include <QString>

namespace skins {

/// How a skin is stored: the PNG colour type (and bit depth) the program's
/// resource table names for it.
enum class PngKind {
    Rgba,      ///< 8-bit truecolour with alpha
    GreyAlpha, ///< 8-bit grey with alpha; colour is reduced to its luma
    Palette4,  ///< 4-bit palette (16 entries at most) with a tRNS chunk
    Palette8,  ///< 8-bit palette (256 entries at most) with a tRNS chunk
};

/// Writes `image` to `path` as a PNG of `kind`. Palette kinds are quantised
/// deterministically (median cut, then k-means on the colour histogram).
/// Returns false with `error` filled when the file cannot be written.
bool writePng(const QString &path, const QImage &image, PngKind kind, QString *error);

/// Colour type and bit depth from the IHDR of a PNG file; false when unreadable.
bool readPngHeader(const QString &path, int *colourType, int *bitDepth);

} // namespace skins
