/*
 * Paints the installer's background images with QPainter: three large carousel scenes and two
 * plain page backgrounds. Each public function creates a canvas and calls prepare, then
 * windowBody. windowBody fills the rounded panel and leaves it set as the clip, so every later
 * shape stays inside the corners. The scene or decoration comes next. windowEdge always comes
 * last, because it switches clipping off to draw the hairline border. The scenes share dotGrid,
 * card and windowDots plus the theme calls glow, shadow and logo, and they place everything at
 * fixed pixel positions for a 1000 × 656 canvas.
 */
#include "tools/skins/backgrounds.h"

#include "tools/skins/theme.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace skins {

using namespace theme;

namespace {

// Shared by windowBody and windowEdge so the border follows the same rounding as the fill.
constexpr double kCorner = 12;

// The window body shared by every background: a rounded dark panel with a
// hairline edge; everything outside the corners stays transparent.
void windowBody(QPainter &p, const QSizeF &size, QColor top, QColor bottom) {
    QPainterPath body;
    body.addRoundedRect(QRectF(QPointF(0, 0), size), kCorner, kCorner);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(body, fill);
    // The clip is left in place on purpose: the whole scene relies on it, and only windowEdge
    // removes it.
    p.setClipPath(body);
}

void windowEdge(QPainter &p, const QSizeF &size) {
    // Clipping goes off first. The rect is inset by 0.5 and shrunk by 1, and the radius is reduced
    // by the same half pixel, so the 1px pen lies on pixel centres and its outer edge meets the
    // image border.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), kCorner - 0.5, kCorner - 0.5);
}

// A faint dot grid that fades out away from `centre`.
void dotGrid(QPainter &p, const QRectF &area, QPointF centre, double reach) {
    p.save();
    p.setPen(Qt::NoPen);
    // Dots start 14px in and repeat every 28px, so a 1000 × 548 area gets 36 columns (x = 14 …
    // 994) and 20 rows (y = 14 … 546).
    for (double y = area.top() + 14; y < area.bottom(); y += 28) {
        for (double x = area.left() + 14; x < area.right(); x += 28) {
            // Alpha falls linearly with distance. At half of reach it is 0.05, drawn as int(0.05 ×
            // 255) = 12; at reach and beyond it is 0.
            const double d = std::hypot(x - centre.x(), y - centre.y()) / reach;
            const double alpha = 0.10 * std::max(0.0, 1.0 - d);
            // Dots whose alpha would come out at most 1 of 255 are skipped instead of drawn
            // invisibly.
            if (alpha <= 0.004)
                continue;
            p.setBrush(QColor(255, 255, 255, static_cast<int>(alpha * 255)));
            p.drawEllipse(QPointF(x, y), 1.1, 1.1);
        }
    }
    p.restore();
}

void card(QPainter &p, const QRectF &rect, double radius) {
    // The shadow goes down before the fill, so the card body covers it; then a vertical gradient
    // fill with a faint 1px light outline.
    shadow(p, rect, radius, 26, 0.55);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(0x20, 0x2B, 0x3A));
    fill.setColorAt(1, QColor(0x17, 0x1F, 0x2B));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
}

void windowDots(QPainter &p, QPointF at) {
    p.setPen(Qt::NoPen);
    const QColor dots[] = {QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40)};
    // Three dots 16px apart with radius 4.5, so each 9px dot leaves a 7px gap to the next.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(withAlpha(dots[i], 0.75));
        p.drawEllipse(at + QPointF(i * 16, 0), 4.5, 4.5);
    }
}

// Screen recording: a captured window inside recording brackets, a live
// badge and a large record button.
void recordingScene(QPainter &p) {
    // The dot grid covers only the top 548 rows; controlBand later darkens the area below.
    glow(p, QPointF(640, 170), 420, kAccent, 0.30);
    glow(p, QPointF(330, 380), 360, QColor(0xFF, 0x9A, 0x3D), 0.16);
    dotGrid(p, QRectF(0, 0, 1000, 548), QPointF(500, 280), 520);

    const QRectF window(262, 118, 476, 300);
    card(p, window, 14);
    windowDots(p, window.topLeft() + QPointF(22, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawRoundedRect(QRectF(window.left() + 90, window.top() + 13, 200, 14), 7, 7);

    // The captured picture: a dusk landscape made of layered hills.
    const QRectF screen = window.adjusted(18, 40, -18, -18);
    // The screen is the card inset 18px at the sides and bottom and 40px at the top, where the
    // dots and title pill sit: 280…720 across, 158…400 down. Inside save/restore, setClipPath
    // replaces the body clip, so the landscape is cut to the screen's rounded corners. The body
    // clip comes back at restore.
    QPainterPath screenPath;
    screenPath.addRoundedRect(screen, 8, 8);
    p.save();
    p.setClipPath(screenPath);
    QLinearGradient sky(screen.topLeft(), screen.bottomLeft());
    sky.setColorAt(0, QColor(0x2B, 0x1E, 0x3F));
    sky.setColorAt(0.6, QColor(0x5A, 0x2A, 0x45));
    sky.setColorAt(1, QColor(0x8A, 0x3B, 0x3F));
    p.fillRect(screen, sky);
    // The sun and its glow are painted before the hills, so the hill layers cover its lower part.
    // Its centre sits at screen.top() + 150 = 308, the same height as the first hill base.
    glow(p, QPointF(screen.center().x() + 60, screen.top() + 150), 120, QColor(0xFF, 0xB0, 0x6A), 0.55);
    p.setBrush(QColor(0xFF, 0xC2, 0x85));
    p.drawEllipse(QPointF(screen.center().x() + 60, screen.top() + 150), 34, 34);
    const QColor hills[] = {QColor(0x6B, 0x2E, 0x4A), QColor(0x47, 0x22, 0x3E), QColor(0x2A, 0x18, 0x2E)};
    // Three layers, each 28px lower than the one before and drawn after it, so the later, lower
    // ridges overlap the earlier ones. Each ridge has nine points 55px apart (440 / 8), moving at
    // most 22 + 10 = 32px around its base. The path closes via the bottom corners, so it fills
    // down to the screen edge.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        const double base = screen.top() + 150 + layer * 28;
        hill.moveTo(screen.left(), screen.bottom());
        hill.lineTo(screen.left(), base + 20);
        for (int i = 0; i <= 8; ++i) {
            const double x = screen.left() + screen.width() * i / 8.0;
            const double y = base + 22 * std::sin(i * 1.3 + layer * 2.1) + 10 * std::cos(i * 2.7 + layer);
            hill.lineTo(x, y);
        }
        hill.lineTo(screen.right(), screen.bottom());
        hill.closeSubpath();
        p.setBrush(hills[layer]);
        p.drawPath(hill);
    }
    p.restore();

    // Recording brackets around the captured area.
    const QRectF frame = screen.adjusted(-10, -10, 10, 10);
    QPen bracket(kAccent, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(bracket);
    p.setBrush(Qt::NoBrush);
    const double arm = 26;
    // For each corner, dirs points into the frame. At the top-left, (1, 1) makes the path run from
    // 26px below the corner, up to the corner, then 26px right, forming an L 10px outside the
    // screen.
    const QPointF corners[] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    const QPointF dirs[] = {QPointF(1, 1), QPointF(-1, 1), QPointF(-1, -1), QPointF(1, -1)};
    for (int i = 0; i < 4; ++i) {
        QPainterPath l;
        l.moveTo(corners[i] + QPointF(0, dirs[i].y() * arm));
        l.lineTo(corners[i]);
        l.lineTo(corners[i] + QPointF(dirs[i].x() * arm, 0));
        p.drawPath(l);
    }

    // Live badge: a red dot and a level meter in a pill.
    const QRectF badge(screen.left() + 14, screen.top() + 14, 92, 28);
    // The 92 × 28 pill with radius 14 has fully round ends. Seven level bars start 32px in, 8px
    // apart, the last ending at 83.5, each centred vertically with its height from meters.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x14, 0x1B, 200));
    p.drawRoundedRect(badge, 14, 14);
    glow(p, QPointF(badge.left() + 16, badge.center().y()), 12, kAccent, 0.6);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(badge.left() + 16, badge.center().y()), 5, 5);
    const double meters[] = {8, 14, 10, 16, 7, 12, 9};
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 210));
        p.drawRoundedRect(
            QRectF(badge.left() + 32 + i * 8, badge.center().y() - meters[i] / 2, 3.5, meters[i]), 1.75,
            1.75);
    }

    // The record button, floating over the window's corner.
    const QPointF button(window.right() - 6, window.bottom() - 4);
    // The button centre is 6px left of and 4px above the window's bottom-right corner, at (732,
    // 414), so the disc overlaps that corner. The shadow rect is the 84px box around the outer
    // disc, and the button is drawn as three layers: disc 42, ring 29, gradient core 21.
    shadow(p, QRectF(button - QPointF(42, 42), QSizeF(84, 84)), 42, 18, 0.6);
    p.setBrush(QColor(0x1C, 0x25, 0x32));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawEllipse(button, 42, 42);
    p.setPen(QPen(QColor(255, 255, 255, 235), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(button, 29, 29);
    // The gradient centre is offset 6px up and left, so the first colour stop sits off-centre on
    // the core.
    QRadialGradient core(button - QPointF(6, 6), 26);
    core.setColorAt(0, kAccentLight);
    core.setColorAt(1, kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(button, 21, 21);

    // A cursor on the picture says "this is your screen".
    QPainterPath cursor;
    // Tip at (562, 318), inside the captured picture; seven points trace the arrow outline.
    const QPointF tip(window.left() + 300, window.top() + 200);
    cursor.moveTo(tip);
    cursor.lineTo(tip + QPointF(0, 26));
    cursor.lineTo(tip + QPointF(7, 20));
    cursor.lineTo(tip + QPointF(12, 30));
    cursor.lineTo(tip + QPointF(16, 28));
    cursor.lineTo(tip + QPointF(11, 18));
    cursor.lineTo(tip + QPointF(20, 18));
    cursor.closeSubpath();
    p.setPen(QPen(QColor(0x15, 0x1B, 0x24), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(cursor);
}

// Sound: a microphone beside a wide waveform card with a playback bar.
void soundScene(QPainter &p) {
    // Same grid and canvas layout as the recording scene; only the glow colours and content
    // differ.
    glow(p, QPointF(360, 200), 430, kTeal, 0.24);
    glow(p, QPointF(720, 360), 400, kBlue, 0.22);
    dotGrid(p, QRectF(0, 0, 1000, 548), QPointF(500, 280), 520);

    const QRectF panel(250, 160, 520, 230);
    card(p, panel, 18);

    // The waveform: mirrored rounded bars, coloured from teal to blue.
    const int bars = 44;
    // Bars span 342 … 736, so each of the 44 slots is (736 − 342) / 44 ≈ 8.95px. Each bar takes
    // the middle 56% of its slot (≈5px), with 22% on each side.
    const double left = panel.left() + 92, right = panel.right() - 34;
    const double step = (right - left) / bars;
    const double mid = panel.top() + 100;
    QLinearGradient tint(left, 0, right, 0);
    tint.setColorAt(0, kTeal);
    tint.setColorAt(1, kBlue);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        const double t = static_cast<double>(i) / bars;
        // The sine envelope lifts the middle: 0.35 at the first bar, 1.0 at t = 0.5. Heights range
        // from 10 + 62 × 0.35 × 0.55 ≈ 22px up to 72px. The sin·cos product adds fixed bar-to-bar
        // variation, so every render gives the same wave.
        const double envelope = 0.35 + 0.65 * std::sin(t * 3.14159);
        const double h =
            10 + 62 * envelope * (0.55 + 0.45 * std::fabs(std::sin(i * 0.9) * std::cos(i * 0.37)));
        const QRectF bar(left + i * step + step * 0.22, mid - h / 2, step * 0.56, h);
        p.setBrush(tint);
        // Bars with i < 27.28, the first 28, are drawn at full opacity and the rest at 0.35,
        // matching the 62% played point on the playback bar.
        p.setOpacity(i < bars * 0.62 ? 1.0 : 0.35);
        p.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
    }
    p.setOpacity(1.0);

    // Playback bar under the waveform.
    const double barY = panel.bottom() - 52;
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(QRectF(left, barY - 2, right - left, 4), 2, 2);
    p.setBrush(tint);
    // played = 342 + 394 × 0.62 ≈ 586.3; the filled track, its glow and the knob all end there.
    const double played = left + (right - left) * 0.62;
    p.drawRoundedRect(QRectF(left, barY - 2, played - left, 4), 2, 2);
    glow(p, QPointF(played, barY), 16, kBlue, 0.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(played, barY), 7, 7);
    // Two short pills under the left end and one under the right end; the last call reuses the
    // brush set in the loop.
    for (int i = 0; i < 2; ++i) {
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(QRectF(left + i * 58, barY + 16, 44, 8), 4, 4);
    }
    p.drawRoundedRect(QRectF(right - 44, barY + 16, 44, 8), 4, 4);

    // The microphone, with sound rings spreading from it.
    const QPointF mic(panel.left(), panel.top() + 100);
    // Rings go from largest (radius 116) to smallest (72), with alpha rising 0.10, 0.16, 0.22
    // toward the mic. The mic centre lies on the panel's left edge, so half its disc overlaps the
    // card.
    for (int ring = 3; ring >= 1; --ring) {
        p.setPen(QPen(withAlpha(kTeal, 0.10 + 0.06 * (3 - ring)), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mic, 50 + ring * 22, 50 + ring * 22);
    }
    shadow(p, QRectF(mic - QPointF(50, 50), QSizeF(100, 100)), 50, 18, 0.55);
    QLinearGradient disc(mic - QPointF(50, 50), mic + QPointF(50, 50));
    disc.setColorAt(0, QColor(0x4F, 0xE0, 0xCF));
    disc.setColorAt(1, QColor(0x22, 0x8F, 0xD8));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(mic, 50, 50);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(mic.x() - 12, mic.y() - 30, 24, 40), 12, 12);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree: the arc starts at 200° and sweeps 140° to 340°, the
    // bottom half, forming the cradle under the capsule.
    p.drawArc(QRectF(mic.x() - 21, mic.y() - 14, 42, 38), 200 * 16, 140 * 16);
    p.drawLine(QPointF(mic.x(), mic.y() + 24), QPointF(mic.x(), mic.y() + 32));
    p.drawLine(QPointF(mic.x() - 10, mic.y() + 33), QPointF(mic.x() + 10, mic.y() + 33));

    // A level meter standing to the right of the card.
    const double meterX = panel.right() + 40;
    // Nine segments 20px apart, from y = 186 to 346. The top two use kAccent, the next two a
    // separate colour and the rest kTeal. The top three get alpha 0.25 instead of 0.9, so they
    // stand apart from the rest.
    for (int i = 0; i < 9; ++i) {
        const double y = panel.top() + 26 + i * 20;
        QColor c = i < 2 ? kAccent : (i < 4 ? QColor(0xFF, 0xC1, 0x4D) : kTeal);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c, i < 3 ? 0.25 : 0.9));
        p.drawRoundedRect(QRectF(meterX, y, 26, 12), 3, 3);
    }
}

// Editing: a preview with a play button above a timeline of clips.
void editingScene(QPainter &p) {
    // Same grid layout as the other scenes. Here the preview card sits above a wide timeline card.
    glow(p, QPointF(430, 180), 420, kViolet, 0.30);
    glow(p, QPointF(700, 380), 380, kPink, 0.18);
    dotGrid(p, QRectF(0, 0, 1000, 548), QPointF(500, 280), 520);

    const QRectF preview(300, 92, 400, 232);
    card(p, preview, 14);
    const QRectF picture = preview.adjusted(12, 12, -12, -12);
    QPainterPath picturePath;
    picturePath.addRoundedRect(picture, 8, 8);
    p.save();
    // As in the recording scene, the picture clip replaces the body clip only until restore.
    p.setClipPath(picturePath);
    QLinearGradient sky(picture.topLeft(), picture.bottomRight());
    sky.setColorAt(0, QColor(0x3A, 0x2C, 0x8F));
    sky.setColorAt(0.6, QColor(0x7A, 0x3A, 0xB0));
    sky.setColorAt(1, QColor(0xD0, 0x4A, 0x9A));
    p.fillRect(picture, sky);
    glow(p, picture.topRight() + QPointF(-60, 40), 140, QColor(0xFF, 0x9E, 0xD8), 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x1A, 0x55, 170));
    QPainterPath ridge;
    ridge.moveTo(picture.bottomLeft());
    ridge.lineTo(picture.left(), picture.bottom() - 60);
    ridge.lineTo(picture.left() + 110, picture.bottom() - 120);
    ridge.lineTo(picture.left() + 190, picture.bottom() - 70);
    ridge.lineTo(picture.left() + 270, picture.bottom() - 140);
    ridge.lineTo(picture.right(), picture.bottom() - 50);
    ridge.lineTo(picture.bottomRight());
    ridge.closeSubpath();
    p.drawPath(ridge);
    p.restore();

    // The play disc is centred on the picture, a 34px translucent ring around a 26px white disc.
    const QPointF play = picture.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(play, 34, 34);
    p.setBrush(Qt::white);
    p.drawEllipse(play, 26, 26);
    // The triangle spans −7 … 12 across the centre, with its tip pointing right.
    QPainterPath triangle;
    triangle.moveTo(play + QPointF(-7, -11));
    triangle.lineTo(play + QPointF(12, 0));
    triangle.lineTo(play + QPointF(-7, 11));
    triangle.closeSubpath();
    p.setBrush(kViolet);
    p.drawPath(triangle);

    // Timeline: a ruler, three tracks of clips and the playhead.
    const QRectF timeline(210, 350, 580, 124);
    card(p, timeline, 12);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // 41 ticks across 540px, 13.5px apart. Every fifth tick (i = 0, 5, …, 40) is 22px long instead
    // of 17px, which gives nine long ticks.
    for (int i = 0; i <= 40; ++i) {
        const double x = timeline.left() + 20 + i * (timeline.width() - 40) / 40;
        p.drawLine(QPointF(x, timeline.top() + 12), QPointF(x, timeline.top() + (i % 5 == 0 ? 22 : 17)));
    }
    struct Clip {
        int track;
        double from, to;
        QColor colour;
    };
    // from and to are fractions of the track width. Tracks sit 28px apart, starting 34px below the
    // timeline top, so track 2 spans y = 440 … 460, inside the card's bottom at 474.
    const Clip clips[] = {
        {0, 0.00, 0.34, kViolet},
        {0, 0.36, 0.71, QColor(0x9B, 0x6B, 0xFF)},
        {0, 0.73, 1.00, kViolet},
        {1, 0.08, 0.52, kPink},
        {1, 0.55, 0.88, QColor(0xFF, 0x7A, 0xBF)},
        {2, 0.00, 0.64, kTeal},
        {2, 0.66, 0.95, QColor(0x4F, 0xE0, 0xCF)},
    };
    const double trackLeft = timeline.left() + 20, trackWidth = timeline.width() - 40;
    for (const Clip &clip : clips) {
        // Width is trimmed by 4px, so neighbouring clips show a gap. For example, the first clip
        // is 0.34 × 540 − 4 = 179.6px wide.
        const QRectF r(trackLeft + clip.from * trackWidth, timeline.top() + 34 + clip.track * 28,
                       (clip.to - clip.from) * trackWidth - 4, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(clip.colour, 0.85));
        p.drawRoundedRect(r, 5, 5);
        p.setBrush(QColor(255, 255, 255, 50));
        // The label line starts 8px into the clip and is at most 60px long; every clip here is
        // over 140px wide, so the 60px cap applies.
        p.drawRoundedRect(QRectF(r.left() + 8, r.center().y() - 2, std::min(60.0, r.width() - 16), 4), 2, 2);
    }
    // Playhead at 230 + 540 × 0.46 = 478.4, with a downward triangle marker at its top.
    const double head = trackLeft + trackWidth * 0.46;
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(head, timeline.top() + 10), QPointF(head, timeline.bottom() - 8));
    QPainterPath marker;
    marker.moveTo(head - 7, timeline.top() + 4);
    marker.lineTo(head + 7, timeline.top() + 4);
    marker.lineTo(head, timeline.top() + 13);
    marker.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(marker);

    // Scissors badge: cutting is what this slide is about.
    const QPointF badge(preview.left() - 10, preview.top() + 40);
    // The badge centre sits at x = 290, 10px left of the preview, so the disc straddles the card's
    // left edge.
    shadow(p, QRectF(badge - QPointF(30, 30), QSizeF(60, 60)), 30, 12, 0.5);
    QLinearGradient disc(badge - QPointF(30, 30), badge + QPointF(30, 30));
    disc.setColorAt(0, QColor(0xA4, 0x8B, 0xFF));
    disc.setColorAt(1, QColor(0xE0, 0x4F, 0xB0));
    p.setBrush(disc);
    p.drawEllipse(badge, 30, 30);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two 6px handle rings low in the disc, with two blades crossing above them.
    p.drawEllipse(badge + QPointF(-8, 8), 6, 6);
    p.drawEllipse(badge + QPointF(8, 8), 6, 6);
    p.drawLine(badge + QPointF(-4, 3), badge + QPointF(9, -14));
    p.drawLine(badge + QPointF(4, 3), badge + QPointF(-9, -14));
}

// The quiet band under the picture where the path box, the install button
// and the progress bar sit.
void controlBand(QPainter &p) {
    // Fades from transparent at y = 530 to alpha 170 a quarter of the way down (y ≈ 561.5) and 235
    // at the bottom edge. It starts 18px above the end of the scenes' dot grid.
    QLinearGradient band(0, 530, 0, 656);
    band.setColorAt(0, QColor(0x0B, 0x10, 0x16, 0));
    band.setColorAt(0.25, QColor(0x0B, 0x10, 0x16, 170));
    band.setColorAt(1, QColor(0x0B, 0x10, 0x16, 235));
    p.fillRect(QRectF(0, 530, 1000, 126), band);
    // A 1px hairline at y = 546, with 40px margins on each side.
    p.fillRect(QRectF(40, 546, 920, 1), QColor(255, 255, 255, 14));
}

} // namespace

// Any variant other than 0 or 1, negatives included, gets the editing scene. The order is fixed:
// body (sets the clip), scene, control band over the scene's bottom, logo, then the edge, which
// lifts the clip.
QImage largeBackground(int variant) {
    QImage image = canvas(1000, 656);
    QPainter p(&image);
    prepare(p);
    windowBody(p, QSizeF(1000, 656), kWindowTop, kWindowBottom);
    switch (variant) {
    case 0:
        recordingScene(p);
        break;
    case 1:
        soundScene(p);
        break;
    default:
        editingScene(p);
        break;
    }
    controlBand(p);
    logo(p, QRectF(26, 20, 30, 30));
    windowEdge(p, QSizeF(1000, 656));
    return image;
}

QImage smallBackground() {
    QImage image = canvas(484, 354);
    QPainter p(&image);
    prepare(p);
    windowBody(p, QSizeF(484, 354), QColor(0x17, 0x20, 0x2B), kWindowBottom);
    // The small pages centre their texts and buttons on x = 230, so the mark
    // does too.
    glow(p, QPointF(230, 40), 300, kAccent, 0.16);
    dotGrid(p, QRectF(0, 0, 484, 230), QPointF(230, 110), 240);
    const QPointF centre(230, 112);
    // Three rings of radius 104, 84 and 64, drawn outermost first, with alpha 8, 13 and 18, so the
    // ring nearest the mark is the brightest.
    for (int ring = 3; ring >= 1; --ring) {
        p.setPen(QPen(QColor(255, 255, 255, 8 + 5 * (3 - ring)), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 44.0 + ring * 20, 44.0 + ring * 20);
    }
    glow(p, centre, 80, kAccent, 0.35);
    // The shadow and the logo share the same 76px box around (230, 112).
    shadow(p, QRectF(centre - QPointF(38, 38), QSizeF(76, 76)), 18, 14, 0.5);
    logo(p, QRectF(centre - QPointF(38, 38), QSizeF(76, 76)));
    windowEdge(p, QSizeF(484, 354));
    return image;
}

QImage surveyBackground() {
    QImage image = canvas(594, 444);
    QPainter p(&image);
    prepare(p);
    windowBody(p, QSizeF(594, 444), QColor(0x17, 0x20, 0x2B), kWindowBottom);
    glow(p, QPointF(297, 0), 340, kAccent, 0.13);
    logo(p, QRectF(22, 18, 24, 24));
    // A 1px divider at y = 90 with 40px margins, then a footer fade from y = 352 to the bottom
    // edge.
    p.fillRect(QRectF(40, 90, 514, 1), QColor(255, 255, 255, 18));
    QLinearGradient footer(0, 352, 0, 444);
    footer.setColorAt(0, QColor(0x0B, 0x10, 0x16, 0));
    footer.setColorAt(1, QColor(0x0B, 0x10, 0x16, 150));
    p.fillRect(QRectF(0, 352, 594, 92), footer);
    windowEdge(p, QSizeF(594, 444));
    return image;
}

} // namespace skins
