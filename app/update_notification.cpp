/*
 * Sends and receives the update outcome through rendezvous windows that share one class and title.
 * notifyUpdateListeners posts to all of them, and a listener's endpoint receives messages until it
 * sees the notification number.
 */
#include "app/update_notification.h"

#include <QElapsedTimer>

QString updateNotificationClass() {
    return QStringLiteral("STATIC");
}

QString updateNotificationTitle() {
    return QStringLiteral("update_{3FFA9417-C218-43F8-8608-1953834A7F94}");
}

int notifyUpdateListeners(UpdateOutcome outcome) {
    return platform::postToAll(updateNotificationClass(), updateNotificationTitle(),
                               kUpdateNotificationMessage, static_cast<quintptr>(outcome), 0);
}

UpdateNotificationListener::UpdateNotificationListener()
    : endpoint_(updateNotificationClass(), updateNotificationTitle()) {}

std::optional<quintptr> UpdateNotificationListener::wait(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int left = -1;
        if (timeoutMs >= 0) {
            // The time left is recomputed on every pass, so skipped messages never stretch the
            // total wait beyond timeoutMs. Once the time is used up, 0 makes receive check one
            // last time without blocking.
            left = timeoutMs - static_cast<int>(timer.elapsed());
            if (left < 0)
                left = 0;
        }
        const std::optional<platform::RendezvousMessage> message = endpoint_.receive(left);
        if (!message)
            return std::nullopt;
        if (message->message == kUpdateNotificationMessage)
            return message->wParam;
    }
}

std::optional<quintptr> listenForUpdateNotification(int timeoutMs) {
    UpdateNotificationListener listener;
    return listener.wait(timeoutMs);
}
