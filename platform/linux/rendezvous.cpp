#include "platform/rendezvous.h"

#include "platform/linux/unique_fd.h"

#include "platform/special_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kMagic[4] = {'W', 'K', 'R', 'V'};
constexpr int kDatagramSize = 24; // magic, message (32 bits), wParam and lParam (64 bits each)

/// Class and title in a file name: everything but letters, digits, "-", "_",
/// "~" and braces is written as %XX, "." included, so "." can separate parts.
QByteArray encodePart(const QString &text) {
    return text.toUtf8().toPercentEncoding("{}", ".");
}

QByteArray endpointPrefix(const QString &className, const QString &title) {
    return encodePart(className) + '.' + encodePart(title) + '.';
}

/// A folder that only this user may enter: it must be a real directory owned
/// by us with no rights for anybody else.
bool isPrivateFolder(const QByteArray &path) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

/// Fills `address` for the socket `name` in `folder`. Names too long for a
/// socket address are reached through the folder's descriptor in /proc, which
/// the kernel resolves like the folder itself; `folderFd` is opened for that
/// once and kept for further names. False when neither fits.
bool makeAddress(const QByteArray &folder, const QByteArray &name, sockaddr_un *address, UniqueFd *folderFd) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    QByteArray path = folder + '/' + name;
    if (path.size() >= static_cast<int>(sizeof address->sun_path)) {
        if (!folderFd->valid())
            folderFd->reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folderFd->valid())
            return false;
        path = "/proc/self/fd/" + QByteArray::number(folderFd->get()) + '/' + name;
        if (path.size() >= static_cast<int>(sizeof address->sun_path))
            return false;
    }
    std::memcpy(address->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

QByteArray encodeMessage(quint32 message, quintptr wParam, qintptr lParam) {
    QByteArray datagram(kDatagramSize, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(datagram.data());
    std::memcpy(bytes, kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(message, bytes + 4);
    qToLittleEndian<quint64>(static_cast<quint64>(wParam), bytes + 8);
    qToLittleEndian<qint64>(static_cast<qint64>(lParam), bytes + 16);
    return datagram;
}

std::optional<RendezvousMessage> decodeMessage(const uchar *bytes, ssize_t size) {
    if (size != kDatagramSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    RendezvousMessage message;
    message.message = qFromLittleEndian<quint32>(bytes + 4);
    message.wParam = static_cast<quintptr>(qFromLittleEndian<quint64>(bytes + 8));
    message.lParam = static_cast<qintptr>(qFromLittleEndian<qint64>(bytes + 16));
    return message;
}

/// Distinguishes the endpoints of one process.
int nextEndpointNumber() {
    static std::atomic<int> counter{0};
    return ++counter;
}

} // namespace

QString rendezvousFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        folder = runtime + "/wrenkit-rendezvous";
    else
        folder = QFile::encodeName(tempLocation()) + "/wrenkit-rendezvous-" + QByteArray::number(::geteuid());
    ::mkdir(folder.constData(), 0700);
    // A folder somebody else prepared (or a link to one) is not ours to trust.
    if (!isPrivateFolder(folder))
        return QString();
    return QFile::decodeName(folder);
}

RendezvousEndpoint::RendezvousEndpoint(const QString &className, const QString &title) {
    const QString folderPath = rendezvousFolder();
    if (folderPath.isEmpty())
        return;
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray name = endpointPrefix(className, title) + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(nextEndpointNumber());
    UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return;
    sockaddr_un address;
    UniqueFd folderFd;
    // A file of that name can only be a leftover of a dead process with our id.
    ::unlink((folder + '/' + name).constData());
    const bool bound = makeAddress(folder, name, &address, &folderFd) &&
                       ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!bound)
        return;
    socket_ = fd.release();
    path_ = QFile::decodeName(folder + '/' + name);
}

RendezvousEndpoint::~RendezvousEndpoint() {
    close();
}

RendezvousEndpoint::RendezvousEndpoint(RendezvousEndpoint &&other) noexcept
    : socket_(other.socket_), path_(std::move(other.path_)) {
    other.socket_ = -1;
    other.path_.clear();
}

RendezvousEndpoint &RendezvousEndpoint::operator=(RendezvousEndpoint &&other) noexcept {
    if (this != &other) {
        close();
        socket_ = other.socket_;
        path_ = std::move(other.path_);
        other.socket_ = -1;
        other.path_.clear();
    }
    return *this;
}

void RendezvousEndpoint::close() {
    if (socket_ < 0)
        return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(socket_);
    socket_ = -1;
    path_.clear();
}

std::optional<RendezvousMessage> RendezvousEndpoint::receive(int timeoutMs) {
    if (socket_ < 0)
        return std::nullopt;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd entry{socket_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        uchar buffer[64];
        const ssize_t size = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (size < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (size < 0)
            return std::nullopt;
        // Datagrams of another shape are not messages of ours; wait on.
        if (std::optional<RendezvousMessage> message = decodeMessage(buffer, size))
            return message;
    }
}

int postToAll(const QString &className, const QString &title, quint32 message, quintptr wParam,
              qintptr lParam) {
    const QString folderPath = rendezvousFolder();
    if (folderPath.isEmpty())
        return 0;
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray prefix = endpointPrefix(className, title);
    const UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return 0;
    const QByteArray datagram = encodeMessage(message, wParam, lParam);
    UniqueFd folderFd;
    int reached = 0;
    const QStringList names = QDir(folderPath).entryList(QDir::System | QDir::Files | QDir::Hidden);
    for (const QString &entry : names) {
        const QByteArray name = QFile::encodeName(entry);
        if (!name.startsWith(prefix))
            continue;
        sockaddr_un address;
        if (!makeAddress(folder, name, &address, &folderFd))
            continue;
        const ssize_t sent = ::sendto(fd.get(), datagram.constData(), static_cast<size_t>(datagram.size()),
                                      MSG_DONTWAIT | MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (sent == datagram.size())
            ++reached;
        else if (sent < 0 && errno == ECONNREFUSED)
            ::unlink((folder + '/' + name).constData()); // nobody listens there any more
    }
    return reached;
}

} // namespace platform
