#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

// The palette of the installer's dark theme and the drawing helpers every
// skin shares. The fixed colours of the windows (path box, progress bar,
// texts) come from the window layouts; the skins are drawn around them.
namespace skins::theme {

inline const QColor kWindowTop(0x16, 0x1F, 0x2A);
inline const QColor kWindowBottom(0x0D, 0x13, 0x1A);
inline const QColor kPanel(0x1A, 0x24, 0x30);
inline const QColor kField(0x20, 0x2C, 0x35);  // path box background
inline const QColor kTrack(0x2D, 0x38, 0x49);  // progress track
inline const QColor kAccent(0xFF, 0x5F, 0x49); // progress fill
inline const QColor kAccentLight(0xFF, 0x80, 0x6D);
inline const QColor kAccentDeep(0xE8, 0x3F, 0x4E);
inline const QColor kTextGrey(0x81, 0x8F, 0x9C);  // status texts
inline const QColor kTextLight(0xE2, 0xE3, 0xE4); // captions on dark
inline const QColor kGlyph(0xA7, 0xB2, 0xBE);     // icons at rest
inline const QColor kTeal(0x2E, 0xC4, 0xB6);
inline const QColor kBlue(0x3A, 0x7B, 0xFF);
inline const QColor kViolet(0x7B, 0x61, 0xFF);
inline const QColor kPink(0xFF, 0x4F, 0xA3);

/// A transparent premultiplied canvas.
QImage canvas(int width, int height);
/// `color` with alpha `alpha` (0..1).
QColor withAlpha(QColor color, double alpha);
/// A painter with antialiasing on.
void prepare(QPainter &painter);
/// Soft round glow of `color` around `center`, fading to nothing at `radius`.
void glow(QPainter &painter, QPointF center, double radius, QColor color, double strength);
/// The product mark: a rounded square in the accent gradient holding a white
/// ring with a tail and a centre dot (a Q that is also a record button).
void logo(QPainter &painter, const QRectF &rect);
/// A soft drop shadow under a rounded rectangle.
void shadow(QPainter &painter, const QRectF &rect, double radius, double spread, double strength);

} // namespace skins::theme
