#include "platform/message_loop.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QByteArray>
#include <QMetaObject>

#include <vector>

namespace platform {

namespace {

/// The platform plug-ins to try, in order. A display that is named but does
/// not answer must not abort the run, so the off-screen plug-in is always the
/// last resort; an X display is tried only when it accepts a connection, which
/// keeps Qt from complaining about one that is gone.
QByteArray platformChoice(bool headless) {
    if (headless)
        return QByteArrayLiteral("offscreen");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QByteArray();
    if (displayAvailable())
        return QByteArrayLiteral("xcb;offscreen");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArrayLiteral("wayland;offscreen");
    return QByteArrayLiteral("offscreen");
}

} // namespace

struct WindowSystem::Impl {
    // QApplication keeps references to argc and argv for its whole life.
    std::vector<QByteArray> arguments;
    std::vector<char *> argv;
    int argc = 0;
    std::unique_ptr<QApplication> application;
    bool ready = false;
};

WindowSystem::WindowSystem(bool headless) : impl_(std::make_unique<Impl>()) {
    QCoreApplication *existing = QCoreApplication::instance();
    if (existing != nullptr) {
        impl_->ready = qobject_cast<QApplication *>(existing) != nullptr;
        if (impl_->ready)
            QApplication::setQuitOnLastWindowClosed(false);
        return;
    }
    impl_->arguments.push_back(QByteArrayLiteral("wrenkit"));
    const QByteArray platform = platformChoice(headless);
    if (!platform.isEmpty()) {
        impl_->arguments.push_back(QByteArrayLiteral("-platform"));
        impl_->arguments.push_back(platform);
    }
    for (QByteArray &argument : impl_->arguments)
        impl_->argv.push_back(argument.data());
    impl_->argv.push_back(nullptr);
    impl_->argc = static_cast<int>(impl_->arguments.size());
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    impl_->ready = true;
}

WindowSystem::~WindowSystem() = default;

bool WindowSystem::isReady() const {
    return impl_->ready;
}

int runMessageLoop() {
    return QCoreApplication::exec();
}

void postQuit(int code) {
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    // A queued call rather than exit() itself: exit() before the loop runs
    // would be lost, and posted messages ahead of the quit still get processed.
    QMetaObject::invokeMethod(
        application, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

} // namespace platform
