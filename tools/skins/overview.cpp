/*
 * Builds one large sheet from the PNG files already written to the resource folder: mock-ups of
 * the installer pages, the three carousel backgrounds scaled down, and trays of controls in normal
 * and hover state. Sheet wraps the shared QPainter with the resource folder and the en-US text
 * table, loads images by file name and records each name that fails to load. Page functions draw
 * in their own window coordinates, and page() shifts the painter to each page's place.
 * writeOverview paints everything first, then decides from Sheet's record whether to save.
 */
#include "tools/skins/overview.h"

#include "tools/skins/theme.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>

namespace skins {

using namespace theme;

namespace {

class Sheet {
  public:
    // When en-US.json is absent or unreadable, texts_ stays empty, so every text() is an empty
    // string and button() draws no caption; this is not counted as missing.
    Sheet(const QString &resDir, QPainter &painter) : dir_(resDir), p_(painter) {
        QFile table(dir_.filePath(QStringLiteral("en-US.json")));
        if (table.open(QIODevice::ReadOnly))
            texts_ = QJsonDocument::fromJson(table.readAll()).object();
    }

    // A file that fails to load gives a null image, which drawImage paints as nothing; its name is
    // appended on each use, so a file drawn in several places is listed several times.
    QImage image(const QString &file) {
        QImage img(dir_.filePath(file));
        if (img.isNull())
            missing_ << file;
        return img;
    }
    QString text(const char *key) const { return texts_.value(QLatin1String(key)).toString(); }
    QStringList missing() const { return missing_; }

    void put(const QString &file, QPointF at) { p_.drawImage(at, image(file)); }

    // Text placed as the window framework does: alignment 3 left edge at x,
    // 4 centred, 5 right edge at x; all vertically centred on y.
    void label(QPointF anchor, int alignment, QColor colour, const QString &s, int pixels = 14,
               bool bold = false) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        // The font and pen stay set on the shared painter after the call, so later shapes inherit
        // the last text colour as their outline.
        p_.setFont(font);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(s);
        double x = anchor.x();
        if (alignment == 4)
            x -= w / 2;
        else if (alignment == 5)
            x -= w;
        p_.setPen(colour);
        // The baseline goes half of ascent minus descent below y, centring the glyph box on y:
        // with ascent 13 and descent 3 the baseline is 5 px below y and the text spans 8 px either
        // side.
        p_.drawText(QPointF(x, anchor.y() + (metrics.ascent() - metrics.descent()) / 2), s);
    }

    // A button image with its caption centred, as the program draws it.
    void button(const QString &file, QPointF at, const QString &caption, QColor colour) {
        const QImage img = image(file);
        p_.drawImage(at, img);
        // Example: the 118 × 46 install button at (803, 571) gets its caption centred on (862,
        // 594).
        if (!caption.isEmpty())
            label(at + QPointF(img.width() / 2.0, img.height() / 2.0), 4, colour, caption);
    }

  private:
    QDir dir_;
    QPainter &p_;
    QJsonObject texts_;
    QStringList missing_;
};

void installPage(Sheet &s, QPainter &p) {
    // Offsets match the 1000 × 656 window: the close button at 954 is flush with the right edge
    // (1000 − 46), and the arrows sit 22 px in from each side (912 + 66 = 978).
    s.put(QStringLiteral("rc_bg.png"), {0, 0});
    s.put(QStringLiteral("rc_btn_close_normal.png"), {954, 0});
    s.button(QStringLiteral("install_btn_normal.png"), {803, 571}, s.text("rc_str_install"), Qt::black);
    s.put(QStringLiteral("edit_bg.png"), {79, 571});
    // The dark field is painted over the path box, inset 18 px and 15 px, and the sample path is
    // vertically centred in it at 586 + 15 = 601.
    p.fillRect(QRectF(97, 586, 650, 30), kField);
    s.label({99, 601}, 3, Qt::white, QStringLiteral("/home/user/.local/share/wrenkit"));
    s.put(QStringLiteral("scan_normal.png"), {743, 578});
    s.put(QStringLiteral("rc_btn_pre_normal.png"), {22, 284});
    s.put(QStringLiteral("rc_btn_nxt_hover.png"), {912, 284});
}

void progressPage(Sheet &s, QPainter &p) {
    s.put(QStringLiteral("rc_bg1.png"), {0, 0});
    s.put(QStringLiteral("rc_btn_minimize_hover.png"), {954, 0});
    p.fillRect(QRectF(75, 570, 850, 8), QColor(0x2D, 0x38, 0x49));
    // The filled part is 42 % of the 850 px track, 357 px, matching the 42.0% label on the right.
    p.fillRect(QRectF(75, 570, 850 * 0.42, 8), QColor(0xFF, 0x5F, 0x49));
    // arg() replaces the text's place markers in turn with a sample part name, speed and remaining
    // time.
    const QString line = s.text("rc_str_downloading")
                             .arg(QStringLiteral("core"), QStringLiteral("3.2MB/s"), QStringLiteral("00:12"));
    s.label({76, 592}, 3, kTextGrey, line);
    s.label({920, 592}, 5, kTextGrey, QStringLiteral("42.0%"));
}

void errorPage(Sheet &s) {
    s.put(QStringLiteral("rc_bg_simple.png"), {0, 0});
    s.label({230, 250}, 4, kTextLight, s.text("rc_str_manifestFailed"));
    // Subtracting half of the 118 × 46 button centres it on (230, 280), 30 px under the centred
    // message.
    s.button(QStringLiteral("install_btn_hover.png"), {230 - 59, 280 - 23}, s.text("rc_str_retry"),
             kTextLight);
}

void uninstallPage(Sheet &s) {
    s.put(QStringLiteral("rc_bg_simple.png"), {0, 0});
    s.button(QStringLiteral("uninstall_cancel_normal.png"), {235, 270}, s.text("rc_str_uninstall_cancel"),
             kTextLight);
    s.button(QStringLiteral("uninstall_hover.png"), {105, 270}, s.text("rc_str_uninstall"), kTextLight);
}

void surveyPage(Sheet &s) {
    s.put(QStringLiteral("report_bg.png"), {0, 0});
    s.put(QStringLiteral("rc_btn_close_normal.png"), {540, 14});
    s.label({285, 60}, 4, kTextLight, s.text("rc_str_reason_title"), 15, true);
    const QPointF boxes[] = {{50, 100}, {297, 100}, {50, 140}, {297, 140}, {50, 180}};
    const char *reasons[] = {"rc_str_reason1", "rc_str_reason2", "rc_str_reason3", "rc_str_reason4",
                             "rc_str_reason5"};
    const char *states[] = {"checkbox_checknormal.png", "checkbox_normal.png", "checkbox_checkhover.png",
                            "checkbox_hover.png", "checkbox_normal.png"};
    for (int i = 0; i < 5; ++i) {
        // The 17 px box is shifted down 11.5 px so its centre, 20 px down, lines up with the
        // label's vertical centre; the label starts 26 px right, 9 px past the box.
        s.put(QString::fromLatin1(states[i]), boxes[i] + QPointF(0, 11.5));
        s.label(boxes[i] + QPointF(26, 20), 3, kTextLight, s.text(reasons[i]));
    }
    s.put(QStringLiteral("otherReason_edit_hover.png"), {62, 236});
    s.label({78, 256}, 3, kTextGrey, s.text("rc_str_otherReason"));
    s.button(QStringLiteral("uninstall_normal.png"), {236, 370}, s.text("rc_str_finishedUninstall"),
             kTextLight);
}

void caption(Sheet &s, QPointF at, const QString &title, const QString &detail) {
    s.label(at, 3, kTextLight, title, 16, true);
    s.label(at + QPointF(0, 22), 3, kTextGrey, detail, 13);
}

// save() and restore() bracket the translation, so each page draws at its own origin and neither
// the offset nor the font and pen set by its labels carry over to the next page.
template <typename Draw> void page(QPainter &p, QPointF at, Draw draw) {
    p.save();
    p.translate(at);
    draw();
    p.restore();
}

} // namespace

// error is written without a null check, so callers must pass a string.
bool writeOverview(const QString &resDir, const QString &outputPath, QString *error) {
    const int width = 2080, height = 2290;
    QImage sheetImage(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheetImage);
    prepare(p);
    QLinearGradient backdrop(0, 0, width, height);
    backdrop.setColorAt(0, QColor(0x45, 0x4E, 0x5C));
    backdrop.setColorAt(1, QColor(0x24, 0x2A, 0x33));
    p.fillRect(sheetImage.rect(), backdrop);

    Sheet s(resDir, p);
    s.label({40, 40}, 3, Qt::white, QStringLiteral("Wrenkit skins"), 28, true);
    s.label(
        {260, 42}, 3, QColor(0xC8, 0xCE, 0xD6),
        QStringLiteral("pages composed as the windows lay them out (en-US texts); every control below in its "
                       "normal and hover state"),
        15);

    page(p, {40, 90}, [&] { installPage(s, p); });
    caption(s, {40, 770}, QStringLiteral("Install page"),
            QStringLiteral("rc_bg.png, path box, browse, install, arrows (next: hover)"));
    page(p, {1080, 90}, [&] { progressPage(s, p); });
    caption(s, {1080, 770}, QStringLiteral("Progress page"),
            QStringLiteral("rc_bg1.png behind the progress bar (minimise: hover)"));

    const char *backgrounds[] = {"rc_bg.png", "rc_bg1.png", "rc_bg2.png"};
    // Each 1000 × 656 background is scaled by 0.653 to 653 × 428; the columns start 680 apart at
    // 40, 720 and 1400, and the caption sits 20 px under the image.
    for (int i = 0; i < 3; ++i) {
        const QPointF at(40 + i * 680, 830);
        p.drawImage(QRectF(at, QSizeF(653, 428)), s.image(QString::fromLatin1(backgrounds[i])));
        caption(s, at + QPointF(0, 448), QStringLiteral("Carousel %1").arg(i + 1),
                QString::fromLatin1(backgrounds[i]));
    }

    page(p, {40, 1340}, [&] { errorPage(s); });
    caption(s, {40, 1710}, QStringLiteral("Error page"), QStringLiteral("rc_bg_simple.png, retry (hover)"));
    page(p, {560, 1340}, [&] { uninstallPage(s); });
    caption(s, {560, 1710}, QStringLiteral("Uninstall confirmation"),
            QStringLiteral("cancel, uninstall (hover)"));
    page(p, {1080, 1340}, [&] { surveyPage(s); });
    caption(s, {1080, 1800}, QStringLiteral("Uninstall survey"),
            QStringLiteral("report_bg.png, check boxes, note frame (hover)"));

    // Every control in both states, on the window colour.
    const QRectF tray(1700, 1340, 340, 440);
    // label() leaves its text colour as the pen, so the pen is cleared here to fill the tray
    // without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x19, 0x22));
    p.drawRoundedRect(tray, 12, 12);
    const char *pairs[][2] = {
        {"rc_btn_close_normal.png", "rc_btn_close_hover.png"},
        {"rc_btn_minimize_normal.png", "rc_btn_minimize_hover.png"},
        {"rc_btn_pre_normal.png", "rc_btn_pre_hover.png"},
        {"rc_btn_nxt_normal.png", "rc_btn_nxt_hover.png"},
        {"scan_normal.png", "scan_hover.png"},
        {"checkbox_normal.png", "checkbox_hover.png"},
        {"checkbox_checknormal.png", "checkbox_checkhover.png"},
    };
    double y = tray.top() + 16;
    for (const auto &pair : pairs) {
        const QImage normal = s.image(QString::fromLatin1(pair[0]));
        const QImage hover = s.image(QString::fromLatin1(pair[1]));
        // Images under 20 px wide, here the 17 px checkboxes, are drawn doubled to 34 px; a
        // missing image has width 0 and so draws at size 0, adding only the 10 px gap.
        const double scale = normal.width() < 20 ? 2.0 : 1.0;
        const QSizeF size(normal.width() * scale, normal.height() * scale);
        p.drawImage(QRectF(QPointF(tray.left() + 60 - size.width() / 2, y), size), normal);
        p.drawImage(QRectF(QPointF(tray.left() + 150 - size.width() / 2, y), size), hover);
        // section() drops the last underscore part: rc_btn_close_normal.png gives rc_btn_close,
        // and both checkbox rows read checkbox.
        s.label({tray.left() + 200, y + size.height() / 2}, 3, kTextGrey,
                QString::fromLatin1(pair[0]).section(QLatin1Char('_'), 0, -2), 12);
        // Rows total 46 + 46 + 66 + 66 + 32 + 34 + 34 plus seven 10 px gaps, 394 px, so starting
        // 16 px down they end at 410, inside the 440 px tray.
        y += size.height() + 10;
    }

    const QRectF wide(40, 1860, 2000, 390);
    p.setBrush(QColor(0x12, 0x19, 0x22));
    p.drawRoundedRect(wide, 12, 12);
    s.put(QStringLiteral("edit_bg.png"), wide.topLeft() + QPointF(24, 24));
    s.button(QStringLiteral("install_btn_normal.png"), wide.topLeft() + QPointF(760, 24),
             s.text("rc_str_install"), Qt::black);
    s.button(QStringLiteral("install_btn_hover.png"), wide.topLeft() + QPointF(900, 24),
             s.text("rc_str_install"), Qt::black);
    s.button(QStringLiteral("install_btn_normal.png"), wide.topLeft() + QPointF(1040, 24),
             s.text("rc_str_retry"), kTextLight);
    s.button(QStringLiteral("install_btn_hover.png"), wide.topLeft() + QPointF(1180, 24),
             s.text("rc_str_retry"), kTextLight);
    // The y offsets 27 and 28 centre the 40 px and 38 px tall buttons on the 46 px install
    // buttons: 24 + (46 − 40) / 2 = 27 and 24 + (46 − 38) / 2 = 28.
    s.button(QStringLiteral("uninstall_normal.png"), wide.topLeft() + QPointF(1340, 27),
             s.text("rc_str_uninstall"), kTextLight);
    s.button(QStringLiteral("uninstall_hover.png"), wide.topLeft() + QPointF(1480, 27),
             s.text("rc_str_uninstall"), kTextLight);
    s.button(QStringLiteral("uninstall_cancel_normal.png"), wide.topLeft() + QPointF(1640, 28),
             s.text("rc_str_uninstall_cancel"), kTextLight);
    s.button(QStringLiteral("uninstall_cancel_hover.png"), wide.topLeft() + QPointF(1780, 28),
             s.text("rc_str_uninstall_cancel"), kTextLight);
    s.put(QStringLiteral("otherReason_edit_normal.png"), wide.topLeft() + QPointF(24, 100));
    s.put(QStringLiteral("otherReason_edit_hover.png"), wide.topLeft() + QPointF(520, 100));
    const QImage icon = s.image(QStringLiteral("icon.png"));
    p.drawImage(QRectF(wide.topLeft() + QPointF(1040, 100), QSizeF(256, 256)), icon);
    p.drawImage(QRectF(wide.topLeft() + QPointF(1320, 100), QSizeF(128, 128)), icon);
    p.drawImage(QRectF(wide.topLeft() + QPointF(1470, 100), QSizeF(64, 64)), icon);
    p.drawImage(QRectF(wide.topLeft() + QPointF(1556, 100), QSizeF(32, 32)), icon);
    caption(s, wide.topLeft() + QPointF(24, 210), QStringLiteral("Controls"),
            QStringLiteral(
                "path box, install/retry, uninstall, cancel, note frame (normal | hover); application icon"));
    p.end();

    // A missing image fails the whole call and nothing is saved, even though the rest of the sheet
    // was painted.
    if (!s.missing().isEmpty()) {
        *error = QStringLiteral("missing: ") + s.missing().join(QLatin1String(", "));
        return false;
    }
    if (!sheetImage.save(outputPath)) {
        *error = QStringLiteral("cannot write ") + outputPath;
        return false;
    }
    return true;
}

} // namespace skins
