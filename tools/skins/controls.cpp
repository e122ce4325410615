/*
 * Paints fixed-size skin images for the installer's controls with QPainter, one function per
 * control. Most functions take a State and draw a hover look and a normal look of the same
 * control. Each one follows the same order: a canvas of the control's exact pixel size, prepare on
 * the painter, then shapes in absolute coordinates for that size. The cross and buttonFace helpers
 * serve the close and install buttons. Colours and the glow, shadow and logo calls come from
 * theme.
 */
#include "tools/skins/controls.h"

#include "tools/skins/theme.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skins {

using namespace theme;

namespace {

// Two diagonals through c, each reaching half to either side, so half = 5.5 gives an 11 × 11 px
// cross.
void cross(QPainter &p, QPointF c, double half, QColor colour, double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
}

// A filled button face: a vertical gradient, a light top edge and a darker
// bottom edge so that it reads as raised.
void buttonFace(QPainter &p, const QRectF &r, double radius, QColor top, QColor bottom) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // A second pass strokes only the outline with a gradient pen: light at the top, clear by the
    // middle, dark at the bottom. The 0.5 inset with radius − 0.5 keeps the 1px stroke inside the
    // fill.
    QLinearGradient edge(r.topLeft(), r.bottomLeft());
    edge.setColorAt(0, QColor(255, 255, 255, 80));
    edge.setColorAt(0.5, QColor(255, 255, 255, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 40));
    p.setPen(QPen(QBrush(edge), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace

QImage closeButton(State state) {
    QImage image = canvas(46, 46);
    QPainter p(&image);
    prepare(p);
    // Hover adds a 30px rounded square centred on (23, 23), 8px in from each side, and thickens
    // the cross from 1.8 to 2.
    if (state == State::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(8, 8, 30, 30), 8, 8);
        cross(p, QPointF(23, 23), 5.5, Qt::white, 2);
    } else {
        cross(p, QPointF(23, 23), 5.5, kGlyph, 1.8);
    }
    return image;
}

QImage minimizeButton(State state) {
    QImage image = canvas(46, 46);
    QPainter p(&image);
    prepare(p);
    const bool hover = state == State::Hover;
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(QRectF(8, 8, 30, 30), 8, 8);
    }
    p.setPen(QPen(hover ? Qt::white : kGlyph, hover ? 2 : 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 23.5), QPointF(29, 23.5));
    return image;
}

QImage arrowButton(bool next, State state) {
    QImage image = canvas(66, 66);
    QPainter p(&image);
    prepare(p);
    const QPointF c(33, 33);
    const bool hover = state == State::Hover;
    // The hover glow reaches the image edge (radius 33 in a 66px image) behind a 25px disc; the
    // normal look is a 24.5px outlined translucent disc.
    if (hover) {
        glow(p, c, 33, kAccent, 0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 25, 25);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 46), 1));
        p.setBrush(QColor(0x0A, 0x0F, 0x15, 130));
        p.drawEllipse(c, 24.5, 24.5);
    }
    // dx mirrors the chevron. For next, the tip is at +5 and the arms at −4, so it points right;
    // the previous arrow flips both.
    const double dx = next ? 1 : -1;
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4 * dx, -9));
    chevron.lineTo(c + QPointF(5 * dx, 0));
    chevron.lineTo(c + QPointF(-4 * dx, 9));
    p.setPen(QPen(hover ? Qt::white : withAlpha(kTextLight, 0.9), 2.6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    return image;
}

QImage installButton(State state) {
    QImage image = canvas(118, 46);
    QPainter p(&image);
    prepare(p);
    // The same face carries a black caption (install) and a light one (retry);
    // this red keeps both readable, so hover changes the edge, not the tone.
    const QRectF face(0, 0, 118, 46);
    // Hover keeps the same red and adds a 1.5px light outline inset 1.25px, with radius 7, inside
    // the face's own edge.
    if (state == State::Hover) {
        buttonFace(p, face, 8, QColor(0xF6, 0x4C, 0x38), QColor(0xE2, 0x3C, 0x2C));
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(1.25, 1.25, -1.25, -1.25), 7, 7);
    } else {
        buttonFace(p, face, 8, QColor(0xF0, 0x4A, 0x34), QColor(0xDC, 0x3E, 0x2B));
    }
    return image;
}

QImage pathBox() {
    QImage image = canvas(708, 46);
    QPainter p(&image);
    prepare(p);
    // The edit control draws its own background in the field colour over most
    // of the box, so the face is that colour exactly.
    p.setPen(QPen(QColor(0x36, 0x44, 0x54), 1));
    p.setBrush(kField);
    p.drawRoundedRect(QRectF(0.5, 0.5, 707, 45), 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    p.drawLine(QPointF(9, 1.5), QPointF(699, 1.5));
    return image;
}

QImage browseButton(State state) {
    QImage image = canvas(32, 32);
    QPainter p(&image);
    prepare(p);
    const bool hover = state == State::Hover;
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kAccent, 0.18));
        p.drawRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
    }
    QPainterPath folder;
    folder.moveTo(7, 10.5);
    folder.lineTo(13, 10.5);
    folder.lineTo(15, 12.5);
    folder.lineTo(25, 12.5);
    folder.lineTo(25, 23);
    folder.lineTo(7, 23);
    folder.closeSubpath();
    const QColor colour = hover ? kAccentLight : kGlyph;
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(hover ? withAlpha(kAccent, 0.25) : Qt::NoBrush);
    p.drawPath(folder);
    // The line at y = 15.5 splits the lid from the body of the folder outline.
    p.drawLine(QPointF(7, 15.5), QPointF(25, 15.5));
    return image;
}

QImage checkbox(bool checked, State state) {
    QImage image = canvas(17, 17);
    QPainter p(&image);
    prepare(p);
    const bool hover = state == State::Hover;
    const QRectF box(1.5, 1.5, 14, 14);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? kAccentLight : kAccent);
        // The checked fill grows the 14px box by 0.5 on each side to 15px. That is close to the
        // unchecked outline's outer size, 14 + 1.4 = 15.4px, so the box barely changes size when
        // toggled.
        p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5, 3.5);
        QPainterPath tick;
        tick.moveTo(4.8, 8.8);
        tick.lineTo(7.4, 11.4);
        tick.lineTo(12.4, 5.8);
        p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(hover ? kAccent : QColor(0x5E, 0x6C, 0x7B), 1.4));
        p.setBrush(hover ? QColor(0x2A, 0x23, 0x28) : QColor(0x1A, 0x23, 0x2E));
        p.drawRoundedRect(box, 3, 3);
    }
    return image;
}

QImage uninstallButton(State state) {
    QImage image = canvas(122, 40);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::Hover ? QColor(0xE8, 0x4A, 0x38) : QColor(0xCC, 0x3B, 0x2C));
    p.drawRoundedRect(QRectF(0, 0, 122, 40), 8, 8);
    return image;
}

QImage cancelButton(State state) {
    QImage image = canvas(120, 38);
    QPainter p(&image);
    prepare(p);
    const bool hover = state == State::Hover;
    p.setPen(QPen(hover ? QColor(0x61, 0x74, 0x8C) : QColor(0x43, 0x52, 0x66), 1));
    p.setBrush(hover ? QColor(0x3B, 0x4A, 0x60) : kTrack);
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 37), 8, 8);
    return image;
}

QImage noteFrame(State state) {
    QImage image = canvas(470, 77);
    QPainter p(&image);
    prepare(p);
    if (state == State::Hover) {
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(QColor(0x12, 0x19, 0x22, 230));
        // The 1.5px hover pen at a 0.75 inset, and the 1px normal pen at a 0.5 inset, each put the
        // stroke's outer edge exactly on the image border.
        p.drawRoundedRect(QRectF(0.75, 0.75, 468.5, 75.5), 8, 8);
    } else {
        // Stored as grey with alpha: the frame is neutral by design.
        p.setPen(QPen(QColor(0x4E, 0x4E, 0x4E), 1));
        p.setBrush(QColor(0x10, 0x10, 0x10, 170));
        p.drawRoundedRect(QRectF(0.5, 0.5, 469, 76), 8, 8);
    }
    return image;
}

QImage appIcon(int size) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    prepare(p);
    // The margin is 6% of size: at 256 that is 15.36px, leaving a 225.28px tile. The shadow rect
    // is the tile pulled in 2% at each side and 1% at the bottom but 3% at the top, so it sits
    // lower than the tile. Its radius is 23% of the tile width.
    const double margin = size * 0.06;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    shadow(p, tile.adjusted(size * 0.02, size * 0.03, -size * 0.02, -size * 0.01), tile.width() * 0.23,
           margin * 0.8, 0.35);
    logo(p, tile);
    return image;
}

} // namespace skins
