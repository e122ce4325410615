/*
 * Gathers identifying facts about the machine's hardware: the processor's CPUID signature and
 * feature bits, the link-layer addresses of non-loopback network interfaces, the serial number and
 * model of up to four hardware block devices, and the firmware date and version from DMI. Disk
 * identities come first from the ATA identify ioctl on /dev/<name> and, when that cannot be opened
 * or answered, from text files under /sys/block; small helpers read such files and strip padding.
 * Each query returns empty or default values on failure rather than an error.
 */
#include "platform/hardware_info.h"

#include "platform/linux/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/hdreg.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// Only the first four names of the sorted /sys/block listing are tried, even when some of them
// yield no identity.
constexpr int kMaxDisks = 4;
// Offsets and sizes of the text fields in a drive's 512-byte identify data.
constexpr int kSerialOffset = 20;
constexpr int kSerialLength = 20;
constexpr int kModelOffset = 54;
constexpr int kModelLength = 40;

struct IfaddrsFree {
    void operator()(ifaddrs *list) const { freeifaddrs(list); }
};

QByteArray trimTrailing(QByteArray text) {
    // Identify fields and sysfs files are padded with spaces, NULs or line ends;
    // QByteArray::trimmed does not strip NUL, hence this loop.
    while (!text.isEmpty() &&
           (text.endsWith(' ') || text.endsWith('\0') || text.endsWith('\n') || text.endsWith('\t')))
        text.chop(1);
    return text;
}

QByteArray readSmallFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes are read; an unreadable file gives an empty array.
    return file.read(4096);
}

QByteArray readTrimmed(const QString &path) {
    return trimTrailing(readSmallFile(path)).trimmed();
}

// Block devices backed by hardware have a device link; loop, zram, device-mapper
// and RAM disks have none.
QStringList hardwareDiskNames() {
    QStringList disks;
    const QDir block(QStringLiteral("/sys/block"));
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (QFileInfo::exists(block.filePath(name + QStringLiteral("/device"))))
            disks.append(name);
    }
    return disks;
}

bool identifyDrive(const QString &name, platform::DiskIdentity *identity) {
    const QByteArray device = QFile::encodeName(QStringLiteral("/dev/") + name);
    // Non-blocking so that a drive without a medium answers at once.
    const platform::UniqueFd fd(open(device.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Failing to open, for instance without permission, makes the caller fall back to sysfs.
    if (fd.get() < 0)
        return false;
    unsigned char data[512];
    std::memset(data, 0, sizeof data);
    if (ioctl(fd.get(), HDIO_GET_IDENTITY, data) != 0)
        return false;
    identity->serial =
        trimTrailing(QByteArray(reinterpret_cast<const char *>(data) + kSerialOffset, kSerialLength));
    identity->model =
        trimTrailing(QByteArray(reinterpret_cast<const char *>(data) + kModelOffset, kModelLength));
    return true;
}

// SCSI inquiry page 0x80: a four-byte header whose last byte is the length of
// the serial number that follows.
QByteArray serialFromVpdPage(const QByteArray &page) {
    if (page.size() < 4)
        return {};
    const int length = static_cast<unsigned char>(page.at(3));
    // mid clamps to the data present: with a 10-byte page whose length byte says 20, the six bytes
    // after the header come back.
    return page.mid(4, length).trimmed();
}

platform::DiskIdentity identityFromSysfs(const QString &name) {
    const QString base = QStringLiteral("/sys/block/") + name;
    platform::DiskIdentity identity;
    // Sources are tried in order: the block device's own serial file, the device's serial file,
    // then inquiry page 0x80.
    identity.serial = readTrimmed(base + QStringLiteral("/serial"));
    if (identity.serial.isEmpty())
        identity.serial = readTrimmed(base + QStringLiteral("/device/serial"));
    if (identity.serial.isEmpty())
        identity.serial = serialFromVpdPage(readSmallFile(base + QStringLiteral("/device/vpd_pg80")));
    identity.model = readTrimmed(base + QStringLiteral("/device/model"));
    return identity;
}

} // namespace

namespace platform {

ProcessorSignature processorSignature() {
    ProcessorSignature result;
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 1 is queried only when the processor reports it; the signature keeps the low 16 bits of
    // EAX. On other architectures the default result is returned.
    if (__get_cpuid_max(0, nullptr) >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        result.signature = eax & 0xFFFFu;
        result.features = edx;
    }
#endif
    return result;
}

QList<NetworkAdapter> networkAdapters() {
    QList<NetworkAdapter> adapters;
    ifaddrs *raw = nullptr;
    if (getifaddrs(&raw) != 0)
        return adapters;
    const std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
    for (const ifaddrs *entry = list.get(); entry; entry = entry->ifa_next) {
        // getifaddrs lists an interface once per address family; only the AF_PACKET entry carries
        // the hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        NetworkAdapter adapter;
        adapter.index = link->sll_ifindex;
        // sll_halen is capped at the size of sll_addr so the copy stays inside the structure.
        const int length = qMin(static_cast<int>(link->sll_halen), static_cast<int>(sizeof link->sll_addr));
        adapter.address = QByteArray(reinterpret_cast<const char *>(link->sll_addr), length);
        adapters.append(adapter);
    }
    return adapters;
}

QList<DiskIdentity> diskIdentities() {
    QList<DiskIdentity> disks;
    const QStringList names = hardwareDiskNames();
    for (int i = 0; i < names.size() && i < kMaxDisks; ++i) {
        DiskIdentity identity;
        if (!identifyDrive(names.at(i), &identity))
            identity = identityFromSysfs(names.at(i));
        // A disk with neither serial nor model is left out.
        if (!identity.serial.isEmpty() || !identity.model.isEmpty())
            disks.append(identity);
    }
    return disks;
}

QList<QByteArray> firmwareTexts() {
    // Always two entries, date then version, each empty when its file cannot be read.
    return {readTrimmed(QStringLiteral("/sys/class/dmi/id/bios_date")),
            readTrimmed(QStringLiteral("/sys/class/dmi/id/bios_version"))};
}

} // namespace platform
