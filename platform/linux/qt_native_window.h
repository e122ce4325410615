#pragma once

#include "platform/native_window.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <memory>

class QWidget;

namespace platform {

class CanvasWidget;

/// The Qt implementation of NativeWindow: a frameless, translucent top-level
/// widget that paints the presented canvas, and a mailbox object that receives
/// posted messages even before the widget exists.
class QtNativeWindow final : public NativeWindow {
  public:
    explicit QtNativeWindow(NativeWindowListener &listener);
    ~QtNativeWindow() override;

    void create() override;
    void show() override;
    void hide() override;
    void minimize() override;
    bool isVisible() const override;
    quint32 flags() const override { return flags_; }
    void setFlags(quint32 flags) override;
    QRect rect() const override { return rect_; }
    void setRect(const QRect &rect) override;
    void centre() override;
    QString title() const override { return title_; }
    void setTitle(const QString &title) override;
    void present(const unsigned char *bgra, int width, int height) override;
    void post(quint32 message, quintptr wParam, qintptr lParam) override;
    qintptr send(quint32 message, quintptr wParam, qintptr lParam) override;

    /// The top-level widget, made (hidden) on first call. UI thread.
    QWidget *widget();
    /// The last presented canvas (a copy).
    const QImage &canvas() const { return canvas_; }

    // Called by the widget for the system's events.
    void widgetMoved(const QPoint &topLeft);
    void widgetResized(const QSize &size);
    /// Asks the listener what lies under `globalPos`.
    qintptr hitTest(const QPoint &globalPos);

  private:
    void applyFlags();
    void deliverGeometry(bool moved, bool resized);

    NativeWindowListener &listener_;
    std::unique_ptr<QObject> mailbox_;
    std::unique_ptr<CanvasWidget> widget_;
    QRect rect_{50, 50, 100, 100};
    quint32 flags_ = window_flags::Default;
    QString title_;
    QImage canvas_;
};

} // namespace platform
