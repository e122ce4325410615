#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

/// One message as a listening endpoint receives it.
struct RendezvousMessage {
    quint32 message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};

/// A listening endpoint found by its class and title: the stand-in for a
/// message-only window that other processes look up by name and post to. Each
/// endpoint is a datagram socket in the user's rendezvous folder
/// (rendezvousFolder()); any number may share a class and title. The socket
/// file goes when the object goes; one left by a process that died is cleared
/// by the next postToAll. Move-only; one thread at a time.
class RendezvousEndpoint {
  public:
    /// Opens and registers an endpoint; isOpen() tells whether that worked.
    RendezvousEndpoint(const QString &className, const QString &title);
    ~RendezvousEndpoint();
    RendezvousEndpoint(RendezvousEndpoint &&other) noexcept;
    RendezvousEndpoint &operator=(RendezvousEndpoint &&other) noexcept;
    RendezvousEndpoint(const RendezvousEndpoint &) = delete;
    RendezvousEndpoint &operator=(const RendezvousEndpoint &) = delete;

    /// Whether the endpoint is registered and can receive.
    bool isOpen() const { return socket_ >= 0; }
    /// Path of the endpoint's socket file; empty when not open.
    const QString &path() const { return path_; }

    /// The next message, waiting at most `timeoutMs` (negative: without limit).
    /// Nothing when the time passed or the endpoint is not open. Blocks.
    std::optional<RendezvousMessage> receive(int timeoutMs);

  private:
    void close();

    int socket_ = -1;
    QString path_;
};

/// Posts `message` with `wParam` and `lParam` to every open endpoint of the
/// user with exactly this class and title, one after another, without waiting
/// for any of them (an endpoint whose queue is full misses the message).
/// Returns how many endpoints got it. Any thread.
int postToAll(const QString &className, const QString &title, quint32 message, quintptr wParam,
              qintptr lParam);

/// The user's private rendezvous folder: "wrenkit-rendezvous" in
/// $XDG_RUNTIME_DIR, or "wrenkit-rendezvous-<uid>" in the temporary folder
/// (mode 0700, owned by the user) without one; created when missing. Empty when
/// no private folder can be had. Any thread.
QString rendezvousFolder();

} // namespace platform
