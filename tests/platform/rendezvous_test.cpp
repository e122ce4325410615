// Listening endpoints found by class and title: posts reach every live one of
// that name and nobody else, dead ones are cleared, and the folder must be the
// user's own.
#include "platform/rendezvous.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::RendezvousEndpoint;
using platform::RendezvousMessage;

const QString kClass = QStringLiteral("STATIC");
const QString kTitle = QStringLiteral("update_{3FFA9417-C218-43F8-8608-1953834A7F94}");

TEST(Rendezvous, PostReachesEveryEndpointOfTheNameAndNoOther) {
    const testsupport::SandboxHome home;
    RendezvousEndpoint first(kClass, kTitle);
    RendezvousEndpoint second(kClass, kTitle);
    RendezvousEndpoint otherTitle(kClass, QStringLiteral("update_other"));
    RendezvousEndpoint otherClass(QStringLiteral("BUTTON"), kTitle);
    // Two endpoints of the same class and title both open, so one name can be held by several
    // listeners at once.
    ASSERT_TRUE(first.isOpen() && second.isOpen() && otherTitle.isOpen() && otherClass.isOpen());
    EXPECT_TRUE(first.path().startsWith(home.runtimeDir())) << first.path().toStdString();

    // The return value counts the endpoints reached: the two matching both class and title, not
    // those differing in only one. The wParam needs more than 32 bits, checking that the whole
    // quintptr survives.
    EXPECT_EQ(platform::postToAll(kClass, kTitle, 1457, quintptr(0x1234567890ULL), -5), 2);

    for (RendezvousEndpoint *endpoint : {&first, &second}) {
        const std::optional<RendezvousMessage> message = endpoint->receive(10000);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->message, 1457u);
        EXPECT_EQ(message->wParam, quintptr(0x1234567890ULL));
        EXPECT_EQ(message->lParam, -5);
    }
    // A short wait suffices because nothing was sent to these two endpoints; a delivered message
    // would already be waiting.
    EXPECT_FALSE(otherTitle.receive(200).has_value());
    EXPECT_FALSE(otherClass.receive(200).has_value());
}

TEST(Rendezvous, EndpointLeavesWithItsObjectAndDeadOnesAreCleared) {
    const testsupport::SandboxHome home;
    QString gone;
    {
        RendezvousEndpoint endpoint(kClass, kTitle);
        ASSERT_TRUE(endpoint.isOpen());
        gone = endpoint.path();
        EXPECT_TRUE(QFileInfo::exists(gone));
    }
    // Destroying the endpoint removes its file.
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A process that died left its socket file behind: bound, then closed.
    const QString stale =
        QDir(platform::rendezvousFolder())
            .filePath(QStringLiteral("STATIC.update_{3FFA9417-C218-43F8-8608-1953834A7F94}.999999-1"));
    // Sandbox paths are too long for a socket address: bind through the folder's descriptor.
    const int folder =
        ::open(QFile::encodeName(platform::rendezvousFolder()).constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    // /proc/self/fd/N reaches the folder through the open descriptor, which keeps the address
    // short enough for sun_path whatever the sandbox path length.
    const QByteArray path =
        "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(QFileInfo(stale).fileName());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), static_cast<int>(sizeof address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Binding creates the socket file. Closing without unlinking then leaves a file nobody listens
    // on, as a process that died would.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ::close(folder);
    ASSERT_TRUE(QFileInfo::exists(stale));

    RendezvousEndpoint live(kClass, kTitle);
    // Only the live endpoint is counted, and the stale file must be gone after the post.
    EXPECT_EQ(platform::postToAll(kClass, kTitle, 1457, 1, 0), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    ASSERT_TRUE(live.receive(10000).has_value());
}

TEST(Rendezvous, FolderTooDeepForASocketAddressStillWorks) {
    const testsupport::SandboxHome home;
    QString deep = home.root() + QStringLiteral("/run");
    // The path grows past 150 characters, beyond the 108 bytes sun_path holds on Linux, so the
    // endpoint cannot bind by plain path.
    while (deep.size() < 150)
        deep += QStringLiteral("/a-rather-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep));
    // The folder is made private first, because a folder others may enter is refused, as the last
    // test shows.
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    // Pointing XDG_RUNTIME_DIR at the deep folder makes it the rendezvous folder for the rest of
    // this test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));

    RendezvousEndpoint endpoint(kClass, kTitle);
    ASSERT_TRUE(endpoint.isOpen());
    EXPECT_TRUE(endpoint.path().startsWith(deep));
    EXPECT_EQ(platform::postToAll(kClass, kTitle, 1457, 2, 0), 1);
    const std::optional<RendezvousMessage> message = endpoint.receive(10000);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->wParam, 2u);
}

TEST(Rendezvous, OnlyAPrivateFolderIsUsed) {
    const testsupport::SandboxHome home;
    // A runtime folder others may enter is passed over for one in the
    // temporary folder...
    ASSERT_EQ(::chmod(QFile::encodeName(home.runtimeDir()).constData(), 0755), 0);
    const QString fallback =
        QStringLiteral("%1/wrenkit-rendezvous-%2").arg(QDir::tempPath()).arg(::geteuid());
    // With the runtime folder at 0755, the fallback is a folder under the temporary path named
    // with the effective user id, created with mode 0700.
    EXPECT_EQ(platform::rendezvousFolder(), fallback);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // ...which is refused too once somebody opened it up.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0777), 0);
    // An empty folder name turns the mechanism off: endpoints fail to open and posts reach nobody.
    EXPECT_TRUE(platform::rendezvousFolder().isEmpty());
    RendezvousEndpoint endpoint(kClass, kTitle);
    EXPECT_FALSE(endpoint.isOpen());
    EXPECT_EQ(platform::postToAll(kClass, kTitle, 1457, 1, 0), 0);
}

} // namespace
