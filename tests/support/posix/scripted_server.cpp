/*
 * A raw TCP server on loopback whose one thread handles one connection at a time. It reads the
 * request head, writes the fixed reply and then closes the socket or keeps it open. The thread
 * checks stopping_ between 20 ms waits, but a head read in progress can delay the destructor's
 * join by up to 5 s. Held sockets stay open until the loop ends.
 */
#include "tests/support/posix/scripted_server.h"

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Waits up to `milliseconds` for `fd` to become readable.
bool readable(int fd, int milliseconds) {
    pollfd entry{fd, POLLIN, 0};
    // A hang-up or error also makes poll return a positive count, and the following recv then ends
    // the read.
    return ::poll(&entry, 1, milliseconds) > 0;
}

} // namespace

ScriptedServer::ScriptedServer(const QByteArray &reply, bool holdOpen) : reply_(reply), holdOpen_(holdOpen) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // On any setup failure port_ stays 0 and no thread starts, so url() then names port 0.
    if (listener_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Binding port 0 lets the kernel choose; getsockname reads the chosen port back.
    if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

QString ScriptedServer::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

void ScriptedServer::serve() {
    std::vector<int> held;
    while (!stopping_) {
        if (!readable(listener_, 20))
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // Every accepted connection counts, even one whose request head never arrives.
        ++connections_;
        // Read the request head so the client is not answered mid-send.
        QByteArray head;
        char buffer[4096];
        // Reading stops at the blank line ending the head, on stop, after 5 s of silence or when
        // the peer closes. The reply is sent in every case.
        while (!head.contains("\r\n\r\n") && !stopping_ && readable(client, 5000)) {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<int>(got));
        }
        const char *data = reply_.constData();
        qint64 left = reply_.size();
        while (left > 0) {
            // MSG_NOSIGNAL turns a client that closed early into a send error instead of a SIGPIPE
            // that would end the test process.
            const ssize_t sent = ::send(client, data, static_cast<size_t>(left), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            data += sent;
            left -= sent;
        }
        if (holdOpen_)
            held.push_back(client);
        else
            ::close(client);
    }
    for (int fd : held)
        ::close(fd);
}

} // namespace testsupport
