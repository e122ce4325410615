/*
 * Shows the product's details in a small Qt window and blocks until the window closes.
 * showProductWindow makes or reuses a QApplication and builds a ProductWidget whose close callback
 * quits a local QEventLoop. It can also arm a timer from QUORVIA_CLOSE_AFTER_MS that closes the
 * window, and then it runs the loop. The button, Escape, the window frame and the timer all close
 * through closeEvent, which ends the loop.
 */
#include "product_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace quorvia {

namespace {

// An unset, non-numeric, zero or negative value gives 0, which means no timer. For example, "1500"
// gives 1500.
int closeAfterMilliseconds() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("QUORVIA_CLOSE_AFTER_MS", &ok);
    return ok && value > 0 ? value : 0;
}

/// The product's window; closing it, by the user or the timer, calls `onClosed`.
class ProductWidget : public QWidget {
  public:
    ProductWidget(const ProductInfo &info, std::function<void()> onClosed) : onClosed_(std::move(onClosed)) {
        const QStringList lines = info.lines();
        // lines() puts "<name> <version>" first, so that line also serves as the window title.
        setWindowTitle(lines.value(0));

        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(info.name, this);
        QFont titleFont = title->font();
        // Sets the title to twice the inherited point size in bold, so 9 points becomes 18.
        titleFont.setPointSize(titleFont.pointSize() * 2);
        titleFont.setBold(true);
        title->setFont(titleFont);
        layout->addWidget(title);
        auto *version = new QLabel(QStringLiteral("Version %1").arg(info.version), this);
        layout->addWidget(version);
        auto *commandLine = new QLabel(lines.value(1), this);
        commandLine->setWordWrap(true);
        commandLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(commandLine);
        auto *close = new QPushButton(QStringLiteral("Close"), this);
        close->setDefault(true);
        layout->addWidget(close);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        setMinimumWidth(360);
    }

  protected:
    void closeEvent(QCloseEvent *event) override {
        QWidget::closeEvent(event);
        // onClosed_ quits the loop in showProductWindow, which lets loop.exec() return.
        onClosed_();
    }

  private:
    std::function<void()> onClosed_;
};

} // namespace

bool showProductWindow(const ProductInfo &info) {
    std::unique_ptr<QApplication> ownApplication;
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv for its whole life.
        static char program[] = "quorvia";
        // argc counts the three arguments before the null entry. "-platform xcb" selects X, the
        // display that LocalDisplay checks.
        static char platformOption[] = "-platform";
        static char platformValue[] = "xcb";
        static char *argv[] = {program, platformOption, platformValue, nullptr};
        static int argc = 3;
        ownApplication = std::make_unique<QApplication>(argc, argv);
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        // A non-GUI application object cannot host widgets, so no window is shown.
        return false;
    }

    // A local loop rather than exec(): a host's own application object must not
    // be quit when the product's window closes.
    QEventLoop loop;
    // The lambda holds loop by reference. The window is declared after the loop, so it is
    // destroyed first.
    ProductWidget window(info, [&loop] { loop.quit(); });
    if (const int closeAfter = closeAfterMilliseconds(); closeAfter > 0)
        QTimer::singleShot(closeAfter, &window, &QWidget::close);
    window.show();
    loop.exec();
    return true;
}

} // namespace quorvia
