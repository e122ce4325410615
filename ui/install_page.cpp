/*
 * Builds and drives the elements of the install, progress and error pages. The constructor creates
 * every element hidden, and each page's list function returns the shared pointers in drawing
 * order. The same background and close button objects appear in several lists, so a change to one
 * shows on every page using it. Clicks arrive through onClick, which either acts on the screen
 * (carousel, minimise) or hands off to the PageHost (run task, messages, run events).
 */
#include "ui/install_page.h"

#include "i18n/string_table.h"
#include "platform/window_messages.h"
#include "res/image.h"
#include "ui/element_factories.h"
#include "ui/folder_picker.h"
#include "ui/layered_window.h"
#include "ui/page_host.h"
#include "ui/text.h"

#include <QStringList>

namespace {

// Geometry of the large (1000 × 656) and small (484 × 354) pages.
constexpr int kLargeWidth = 1000;
// The small close button sits at x = 484 - 46 = 438.
constexpr int kSmallWidth = 484;
constexpr int kCloseSize = 46;
// The bar covers x 75 to 925 and y 570 to 578.
constexpr int kBarLeft = 75;
constexpr int kBarTop = 570;
constexpr int kBarWidth = 850;
constexpr int kBarHeight = 8;

// Run statistics act type of an install button press.
constexpr int kInstallPressedEvent = 102;

// The error line sits centred above the retry button (whose top edge is at
// y = 257) and may take two lines; wider text is broken between words so that
// it stays inside the 484-pixel page.
constexpr QPoint kErrorAnchor(230, 236);
// The width limit given to wrapToWidth for error text.
constexpr int kErrorTextWidth = 440;

constexpr quint32 kProgressTextColour = 0xFF818F9C;
constexpr quint32 kErrorColour = 0xFFE2E3E4;

// Anchor alignments: left edge at x, right edge at x, centred; all vertically centred.
constexpr int kLeftMiddle = 3;
constexpr int kCentre = 4;
constexpr int kRightMiddle = 5;

std::unique_ptr<ButtonElement> imageButton(const char *normal, const char *hover, int x, int y) {
    // Width 0 makes makeButton size the button to its normal image, and the empty pressed name
    // reuses the hover image.
    return makeButton(QString(), QString::fromLatin1(normal), QString::fromLatin1(hover), QString(), x, y, 0,
                      0, true);
}

std::unique_ptr<TextElement> anchoredText(const QPoint &anchor, int alignment, quint32 colour) {
    // The text is made top-left at the anchor and then re-placed with the requested alignment.
    auto text = makeText(QString(), true, anchor.x(), anchor.y());
    text->setColour(colour);
    text->setAnchor(anchor, alignment);
    return text;
}

// Breaks `text` into lines no wider than `width` pixels where it has blanks; a
// single word wider than that keeps a line of its own.
QString wrapToWidth(const QString &text, int width) {
    // Text that already fits is returned unchanged, newlines included.
    if (measureText(text).width() <= width)
        return text;
    QStringList lines;
    QString line;
    // SkipEmptyParts makes runs of blanks collapse into one blank between words.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The line-is-empty test keeps an over-wide first word on its own line instead of leaving
        // an empty line before it.
        if (!line.isEmpty() && measureText(candidate).width() > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

// Any code other than the two listed, including an empty folder name, gets the generic
// invalid-path text.
QString pathErrorText(int code) {
    switch (code) {
    case InstallPathNoDisk:
        return StringTable::text(QStringLiteral("rc_str_PathDiskError"));
    case InstallPathBadCharacter:
        return StringTable::text(QStringLiteral("rc_str_PathContainInvalidChar"));
    default:
        return StringTable::text(QStringLiteral("rc_str_PathInvalid"));
    }
}

} // namespace

InstallPage::InstallPage(LayeredWindow &window, PageHost &host, FreeSpaceQuery query)
    : window_(window), host_(host), query_(std::move(query)) {
    // The large background starts on the carousel's current picture.
    background_ = makeImageElement(Carousel::imageName(carousel_.index()), 0, 0);
    smallBackground_ = makeImageElement(QStringLiteral("res/rc_bg_simple.png"), 0, 0);
    minimizeButton_ = imageButton("res/rc_btn_minimize_normal.png", "res/rc_btn_minimize_hover.png",
                                  kLargeWidth - kCloseSize, 0);
    closeButton_ =
        imageButton("res/rc_btn_close_normal.png", "res/rc_btn_close_hover.png", kLargeWidth - kCloseSize, 0);
    // The large pages' close button would sit beyond the right edge of a small
    // page, so the small pages carry their own in their top-right corner.
    smallCloseButton_ =
        imageButton("res/rc_btn_close_normal.png", "res/rc_btn_close_hover.png", kSmallWidth - kCloseSize, 0);

    installButton_ = makeButton(StringTable::text(QStringLiteral("rc_str_install")),
                                QStringLiteral("res/install_btn_normal.png"),
                                QStringLiteral("res/install_btn_hover.png"), QString(), 803, 571, 0, 0, true);
    installButton_->setCaptionColour(0xFF000000);
    pathBoxBackground_ = makeImageElement(QStringLiteral("res/edit_bg.png"), 79, 571);
    // Colours are in 0x00BBGGRR, so the text is white.
    pathBox_ = makeEdit(defaultInstallPath(), 0xFFFFFF, 97, 586, 650, 30, 0x352C20);
    browseButton_ = imageButton("res/scan_normal.png", "res/scan_hover.png", 743, 578);
    previousArrow_ = imageButton("res/rc_btn_pre_normal.png", "res/rc_btn_pre_hover.png", 22, 284);
    nextArrow_ = imageButton("res/rc_btn_nxt_normal.png", "res/rc_btn_nxt_hover.png", 912, 284);

    const Rect bar = Rect::fromSize(kBarLeft, kBarTop, kBarWidth, kBarHeight);
    progressTrack_ = makeFillElement(bar, 0xFF2D3849);
    // The track and the fill share one rect; the fill comes after the track in the progress list,
    // so it is drawn over it.
    progressFill_ = makeFillElement(bar, 0xFFFF5F49);
    progressText_ = anchoredText(QPoint(76, 592), kLeftMiddle, kProgressTextColour);
    percentText_ = anchoredText(QPoint(920, 592), kRightMiddle, kProgressTextColour);

    errorText_ = anchoredText(kErrorAnchor, kCentre, kErrorColour);
    retryButton_ = makeButton(StringTable::text(QStringLiteral("rc_str_retry")),
                              QStringLiteral("res/install_btn_normal.png"),
                              QStringLiteral("res/install_btn_hover.png"), QString(), 0, 0, 0, 0, true);
    retryButton_->setCaptionColour(kErrorColour);
    // Centres the retry button on (230, 280).
    retryButton_->setAnchor(QPoint(230, 280), kCentre);

    // Everything starts hidden; visibility is left to whoever shows a page.
    for (Element *element :
         {background_.get(), smallBackground_.get(), static_cast<Element *>(minimizeButton_.get()),
          static_cast<Element *>(closeButton_.get()), static_cast<Element *>(smallCloseButton_.get()),
          static_cast<Element *>(installButton_.get()), pathBoxBackground_.get(),
          static_cast<Element *>(pathBox_.get()), static_cast<Element *>(browseButton_.get()),
          static_cast<Element *>(previousArrow_.get()), static_cast<Element *>(nextArrow_.get()),
          progressTrack_.get(), progressFill_.get(), static_cast<Element *>(progressText_.get()),
          static_cast<Element *>(percentText_.get()), static_cast<Element *>(errorText_.get()),
          static_cast<Element *>(retryButton_.get())})
        element->setVisible(false);
}

InstallPage::~InstallPage() = default;

std::vector<Element *> InstallPage::firstPageElements() const {
    return {background_.get(), closeButton_.get(), installButton_.get()};
}

std::vector<Element *> InstallPage::installPageElements() const {
    return {background_.get(), closeButton_.get(),  installButton_.get(), pathBoxBackground_.get(),
            pathBox_.get(),    browseButton_.get(), previousArrow_.get(), nextArrow_.get()};
}

std::vector<Element *> InstallPage::errorPageElements() const {
    return {smallBackground_.get(), smallCloseButton_.get(), errorText_.get(), retryButton_.get()};
}

std::vector<Element *> InstallPage::progressPageElements() const {
    return {background_.get(),   minimizeButton_.get(), progressTrack_.get(),
            progressFill_.get(), progressText_.get(),   percentText_.get()};
}

bool InstallPage::onClick(Element *element) {
    // A null element counts as unhandled.
    if (element == nullptr)
        return false;
    if (element == installButton_.get()) {
        onInstall();
    } else if (element == browseButton_.get()) {
        onBrowse();
    } else if (element == nextArrow_.get()) {
        showBackground(carousel_.next());
    } else if (element == previousArrow_.get()) {
        showBackground(carousel_.previous());
    } else if (element == closeButton_.get() || element == smallCloseButton_.get()) {
        // The same road as the system's close command, so the run ends in one place.
        window_.nativeWindow().post(platform::message::Close, 0, 0);
    } else if (element == minimizeButton_.get()) {
        platform::NativeWindow &native = window_.nativeWindow();
        native.minimize();
        // A window without a taskbar button is hidden as well as minimised.
        if ((native.flags() & platform::window_flags::TaskbarButton) == 0)
            native.hide();
    } else if (element == retryButton_.get()) {
        // An uninstall run first stops other instances, then the run task is posted again.
        if (host_.mode() == Mode::Uninstall)
            host_.killOtherInstances();
        host_.postRunTask();
    } else {
        return false;
    }
    return true;
}

void InstallPage::onInstall() {
    // Counted on every press, also when the checks below refuse the path.
    host_.sendRunEvent(kInstallPressedEvent, 0, false);
    // Both of these happen before the path checks, so they run even when the path is refused.
    host_.removeUninstallMarker();
    host_.markInstallStart();

    const QString path = pathBox_->text();
    const int code = validateInstallPath(path, query_);
    if (code != InstallPathValid) {
        host_.showMessage(pathErrorText(code));
        return;
    }
    // Free space is asked about the same path the validation accepted.
    if (freeMegabytes(path, query_) < kRequiredFreeMegabytes) {
        host_.showMessage(StringTable::text(QStringLiteral("rc_str_SpaceInvaliable")));
        return;
    }
    host_.postRunTask();
}

void InstallPage::onBrowse() {
    // browseStartFolder strips a trailing "/wrenkit", so the dialog opens at that folder's parent.
    pickFolder(window_, browseStartFolder(pathBox_->text()));
}

void InstallPage::onFolderPicked(bool chosen, const QString &folder) {
    if (chosen)
        pathBox_->setText(folderWithSuffix(folder));
}

void InstallPage::showBackground(int index) {
    // The element is shared with the progress page, so the picture chosen here
    // stays behind the progress bar too.
    background_->setImage(loadImage(Carousel::imageName(index)));
}

void InstallPage::resetProgress() {
    // The bar drops to one pixel wide, not zero.
    progressFill_->setRect(Rect::fromSize(kBarLeft, kBarTop, 1, kBarHeight));
    progressText_->setText(QString());
    percentText_->setText(QString());
}

void InstallPage::setProgress(const QString &text, float fraction) {
    double clamped = static_cast<double>(fraction);
    // A comparison with NaN is false, so the negation sends NaN to 0.
    if (!(clamped >= 0.0)) // also catches NaN
        clamped = 0.0;
    if (clamped > 1.0)
        clamped = 1.0;
    progressText_->setText(text);
    progressFill_->setRect(
        Rect::fromSize(kBarLeft, kBarTop, static_cast<int>(kBarWidth * clamped), kBarHeight));
    // For example, 0.5 shows as "50.0%".
    percentText_->setText(QStringLiteral("%1%").arg(clamped * 100.0, 0, 'f', 1));
}

void InstallPage::setErrorText(const QString &text) {
    errorText_->setText(wrapToWidth(text, kErrorTextWidth));
}

QString InstallPage::installRoot() const {
    // The text is trimmed of blanks and cleaned with QDir::cleanPath in the platform's separators.
    return installRootFromText(pathBox_->text());
}

QString InstallPage::pathText() const {
    return pathBox_->text();
}
