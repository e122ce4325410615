#pragma once

#include "platform/rendezvous.h"

#include <QString>

#include <optional>

// How an update run tells whoever asked for it how it went: every listening
// window of class "STATIC" titled "update_{3FFA9417-C218-43F8-8608-1953834A7F94}"
// is posted message 1457 with the outcome as wParam and 0 as lParam.

/// Class of the windows that wait for the update notification.
QString updateNotificationClass();
/// Title of the windows that wait for the update notification.
QString updateNotificationTitle();
/// The message number of the update notification.
constexpr quint32 kUpdateNotificationMessage = 1457;

/// The outcome an update run reports (the notification's wParam).
enum class UpdateOutcome {
    NothingLoaded = 0, ///< no version to update to could be determined
    Updated = 1,       ///< the version was installed and registered
    Failed = 2,        ///< a version was chosen, but installing or registering it failed
};

/// Posts the notification with `outcome` to every listening window of this
/// user. Returns how many got it. Any thread; never waits for a listener.
int notifyUpdateListeners(UpdateOutcome outcome);

/// A window that waits for the update notification. It listens from
/// construction on, so make it before the update starts. One thread at a time.
class UpdateNotificationListener {
  public:
    UpdateNotificationListener();

    /// Whether the window could be registered.
    bool isListening() const { return endpoint_.isOpen(); }

    /// The wParam of the next update notification, waiting at most
    /// `timeoutMs` (negative: without limit); other messages are skipped.
    /// Nothing when the time passed. Blocks.
    std::optional<quintptr> wait(int timeoutMs);

  private:
    platform::RendezvousEndpoint endpoint_;
};

/// Listens for one update notification for at most `timeoutMs` (negative:
/// without limit) and returns its wParam; nothing when none came. Listening
/// starts with the call, so a notification sent earlier is missed: to start an
/// update and then wait for it, make an UpdateNotificationListener first. Blocks.
std::optional<quintptr> listenForUpdateNotification(int timeoutMs);
