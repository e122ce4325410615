#include "platform/linux/qt_native_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QEvent::Type messageEventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

/// A posted window message travelling through Qt's event queue.
class MessageEvent final : public QEvent {
  public:
    MessageEvent(quint32 message, quintptr wParam, qintptr lParam)
        : QEvent(messageEventType()), message(message), wParam(wParam), lParam(lParam) {}
    const quint32 message;
    const quintptr wParam;
    const qintptr lParam;
};

/// Receives posted messages. It exists from the start, so messages can be
/// posted before the widget is made; Qt drops whatever is still queued for it
/// when it is destroyed.
class Mailbox final : public QObject {
  public:
    explicit Mailbox(QtNativeWindow &owner) : owner_(owner) {}

    bool event(QEvent *event) override {
        if (event->type() != messageEventType())
            return QObject::event(event);
        const auto *message = static_cast<const MessageEvent *>(event);
        owner_.send(message->message, message->wParam, message->lParam);
        return true;
    }

  private:
    QtNativeWindow &owner_;
};

quint32 buttonDownMessage(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return message::LButtonDown;
    case Qt::RightButton:
        return message::RButtonDown;
    case Qt::MiddleButton:
        return message::MButtonDown;
    default:
        return 0;
    }
}

quint32 buttonUpMessage(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return message::LButtonUp;
    case Qt::RightButton:
        return message::RButtonUp;
    case Qt::MiddleButton:
        return message::MButtonUp;
    default:
        return 0;
    }
}

} // namespace

/// The top-level widget: paints the presented canvas and turns Qt's events
/// into window messages.
class CanvasWidget final : public QWidget {
  public:
    explicit CanvasWidget(QtNativeWindow &owner) : owner_(owner) {
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.drawImage(0, 0, owner_.canvas());
    }

    void mousePressEvent(QMouseEvent *event) override {
        const quint32 down = buttonDownMessage(event->button());
        if (down == 0)
            return;
        const qintptr code = owner_.hitTest(event->globalPos());
        if (code == hit::Caption) {
            if (event->button() == Qt::LeftButton)
                beginDrag(event->globalPos());
            return;
        }
        // Border and transparent answers have no client meaning here; the
        // press belongs to whatever is below, as it would on a layered window.
        if (code != hit::Client)
            return;
        delivered_ |= event->button();
        owner_.send(down, 0, packPoint(event->pos().x(), event->pos().y()));
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            return;
        }
        // Only a press the window saw gets its release, as with a system drag
        // or a press on what lies below.
        if (!(delivered_ & event->button()))
            return;
        delivered_ &= ~event->button();
        const quint32 up = buttonUpMessage(event->button());
        if (up != 0)
            owner_.send(up, 0, packPoint(event->pos().x(), event->pos().y()));
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }

    void mouseMoveEvent(QMouseEvent *event) override {
        if (dragging_) {
            if (event->buttons() & Qt::LeftButton) {
                owner_.setRect(QRect(event->globalPos() - dragOffset_, owner_.rect().size()));
                return;
            }
            dragging_ = false;
        }
        owner_.send(message::MouseMove, 0, packPoint(event->pos().x(), event->pos().y()));
    }

    void leaveEvent(QEvent *) override { owner_.send(message::MouseLeave, 0, 0); }

    void moveEvent(QMoveEvent *) override { owner_.widgetMoved(geometry().topLeft()); }
    void resizeEvent(QResizeEvent *event) override { owner_.widgetResized(event->size()); }

    void closeEvent(QCloseEvent *event) override {
        // The listener decides; an unhandled close is hidden by send's default
        // processing, never by Qt, so a closed window cannot end the loop.
        event->ignore();
        owner_.send(message::Close, 0, 0);
    }

  private:
    void beginDrag(const QPoint &globalPos) {
        if (windowHandle() != nullptr && windowHandle()->startSystemMove())
            return;
        // No window manager to move us (or an off-screen display): follow the
        // pointer ourselves until the button is released.
        dragging_ = true;
        dragOffset_ = globalPos - owner_.rect().topLeft();
    }

    QtNativeWindow &owner_;
    Qt::MouseButtons delivered_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

QtNativeWindow::QtNativeWindow(NativeWindowListener &listener)
    : listener_(listener), mailbox_(std::make_unique<Mailbox>(*this)) {}

QtNativeWindow::~QtNativeWindow() {
    widget_.reset();
    mailbox_.reset();
}

QWidget *QtNativeWindow::widget() {
    create();
    return widget_.get();
}

void QtNativeWindow::create() {
    if (widget_)
        return;
    widget_ = std::make_unique<CanvasWidget>(*this);
    applyFlags();
    // The program's own icon for the taskbar and the window switcher, the one
    // its desktop entries name too.
    widget_->setWindowIcon(QIcon(QStringLiteral(":/res/icon.png")));
    widget_->setWindowTitle(title_);
    widget_->setGeometry(rect_);
    deliverGeometry(true, true);
}

void QtNativeWindow::show() {
    create();
    flags_ &= ~window_flags::Hidden;
    widget_->show();
}

void QtNativeWindow::hide() {
    create();
    flags_ |= window_flags::Hidden;
    widget_->hide();
}

void QtNativeWindow::minimize() {
    create();
    widget_->showMinimized();
}

bool QtNativeWindow::isVisible() const {
    return widget_ && widget_->isVisible();
}

void QtNativeWindow::setFlags(quint32 flags) {
    const quint32 old = flags_;
    flags_ = flags;
    if (widget_ && ((old ^ flags) & ~window_flags::Hidden) != 0)
        applyFlags();
}

void QtNativeWindow::applyFlags() {
    Qt::WindowFlags qtFlags = Qt::Window;
    if (flags_ & window_flags::Frameless)
        qtFlags |= Qt::FramelessWindowHint;
    if (!(flags_ & window_flags::TaskbarButton))
        qtFlags |= Qt::Tool;
    if (flags_ & window_flags::Topmost)
        qtFlags |= Qt::WindowStaysOnTopHint;
    const bool wasVisible = widget_->isVisible();
    widget_->setAttribute(Qt::WA_TranslucentBackground, (flags_ & window_flags::Layered) != 0);
    widget_->setWindowFlags(qtFlags);
    // Changing window flags hides a Qt window; bring it back as it was.
    if (wasVisible)
        widget_->show();
}

void QtNativeWindow::setRect(const QRect &rect) {
    if (rect == rect_)
        return;
    const bool moved = rect.topLeft() != rect_.topLeft();
    const bool resized = rect.size() != rect_.size();
    rect_ = rect;
    if (!widget_)
        return;
    widget_->setGeometry(rect);
    // Report at once, hidden or not, so the owner's canvas follows the size
    // before anything is drawn; Qt's own (possibly deferred) events then find
    // nothing new.
    deliverGeometry(moved, resized);
}

void QtNativeWindow::centre() {
    QScreen *screen = widget_ ? widget_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    QRect centred = rect_;
    centred.moveTopLeft(QPoint(area.x() + (area.width() - rect_.width()) / 2,
                               area.y() + (area.height() - rect_.height()) / 2));
    setRect(centred);
}

void QtNativeWindow::setTitle(const QString &title) {
    title_ = title;
    if (widget_)
        widget_->setWindowTitle(title);
}

void QtNativeWindow::present(const unsigned char *bgra, int width, int height) {
    if (bgra == nullptr || width <= 0 || height <= 0) {
        canvas_ = QImage();
    } else {
        // Format_ARGB32_Premultiplied keeps each pixel as a native 32-bit word,
        // which on little-endian machines is exactly B, G, R, A in memory.
        canvas_ = QImage(bgra, width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy();
    }
    if (widget_)
        widget_->update();
}

void QtNativeWindow::post(quint32 message, quintptr wParam, qintptr lParam) {
    QCoreApplication::postEvent(mailbox_.get(), new MessageEvent(message, wParam, lParam));
}

qintptr QtNativeWindow::send(quint32 message, quintptr wParam, qintptr lParam) {
    qintptr result = 0;
    if (listener_.onNativeMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case message::NcHitTest:
        return hit::Client;
    case message::Close:
        hide();
        send(message::Destroy, 0, 0);
        break;
    case message::SysCommand:
        if ((wParam & 0xFFF0) == SysCommandClose)
            send(message::Close, 0, 0);
        else if ((wParam & 0xFFF0) == SysCommandMinimize)
            minimize();
        break;
    default:
        break;
    }
    return result;
}

void QtNativeWindow::widgetMoved(const QPoint &topLeft) {
    if (topLeft == rect_.topLeft())
        return;
    rect_.moveTopLeft(topLeft);
    deliverGeometry(true, false);
}

void QtNativeWindow::widgetResized(const QSize &size) {
    if (size == rect_.size())
        return;
    rect_.setSize(size);
    deliverGeometry(false, true);
}

qintptr QtNativeWindow::hitTest(const QPoint &globalPos) {
    return send(message::NcHitTest, 0, packPoint(globalPos.x(), globalPos.y()));
}

void QtNativeWindow::deliverGeometry(bool moved, bool resized) {
    if (moved)
        send(message::Move, 0, packPoint(rect_.x(), rect_.y()));
    if (resized)
        send(message::Size, SizeRestored, packPoint(rect_.width(), rect_.height()));
}

std::unique_ptr<NativeWindow> createNativeWindow(NativeWindowListener &listener) {
    return std::make_unique<QtNativeWindow>(listener);
}

} // namespace platform
