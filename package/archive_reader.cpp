#include "package/archive_reader.h"

#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>

namespace {

// Large enough that a package file is read in few system calls, small enough
// that the reader's memory stays fixed whatever the archive holds.
constexpr int kReadBufferBytes = 64 * 1024;

// libarchive's error number for failures that carry no system errno.
constexpr int kMiscError = -1;

// A 7z file opens with a fixed 32-byte record: the signature, the format
// version, a CRC, and where the table of contents lies (offset and size, both
// counted from the end of the record).
constexpr int kStartRecordBytes = 32;
constexpr char kSignature[] = {'7', 'z', '\xBC', '\xAF', '\x27', '\x1C'};

quint64 littleEndian64(const char *bytes) {
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// libarchive trusts the table of contents' declared size and offset: it sizes
// its read buffer by the declared numbers before it notices the file is
// shorter, so a few hundred hostile bytes make it ask for gigabytes. A table
// that does not lie within the file is refused here, before libarchive sees
// it. Bytes that are no plain 7z file are left to libarchive to refuse.
bool tableOfContentsFits(QIODevice &device, qint64 start, QString *why) {
    char record[kStartRecordBytes];
    const qint64 got = device.read(record, kStartRecordBytes);
    const bool rewound = device.seek(start);
    if (!rewound) {
        *why = QStringLiteral("cannot seek in the archive");
        return false;
    }
    if (got < kStartRecordBytes || std::memcmp(record, kSignature, sizeof kSignature) != 0)
        return true;
    const quint64 offset = littleEndian64(record + 12);
    const quint64 size = littleEndian64(record + 20);
    const quint64 behind = static_cast<quint64>(device.size() - start - kStartRecordBytes);
    if (offset > behind || size > behind - offset) {
        *why =
            QStringLiteral("the archive is damaged: its table of contents (%1 bytes at %2) lies beyond its "
                           "end (%3 bytes)")
                .arg(size)
                .arg(offset)
                .arg(device.size() - start);
        return false;
    }
    return true;
}

} // namespace

/// The device end of the callbacks: where the archive starts on the device and
/// the buffer libarchive reads from.
struct ArchiveReader::Source {
    Source(QIODevice &device, qint64 start) : device(device), start(start), buffer(kReadBufferBytes, '\0') {}

    QIODevice &device;
    const qint64 start;
    QByteArray buffer;

    static la_ssize_t read(archive *handle, void *clientData, const void **data) {
        Source &source = *static_cast<Source *>(clientData);
        char *const begin = source.buffer.data();
        qint64 filled = 0;
        // A device may deliver less than asked without being at its end; keep
        // asking until the buffer is full, the device ends or it fails.
        while (filled < source.buffer.size()) {
            const qint64 got = source.device.read(begin + filled, source.buffer.size() - filled);
            if (got < 0) {
                if (filled > 0)
                    break; // hand over what arrived; the failure repeats on the next call
                archive_set_error(handle, kMiscError, "cannot read the archive: %s",
                                  source.device.errorString().toUtf8().constData());
                return ARCHIVE_FATAL;
            }
            if (got == 0)
                break;
            filled += got;
        }
        *data = begin;
        return static_cast<la_ssize_t>(filled);
    }

    static la_int64_t seek(archive *handle, void *clientData, la_int64_t offset, int whence) {
        Source &source = *static_cast<Source *>(clientData);
        qint64 target = -1;
        switch (whence) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = source.device.pos() - source.start + offset;
            break;
        case SEEK_END:
            target = source.device.size() - source.start + offset;
            break;
        default:
            break;
        }
        if (target < 0 || !source.device.seek(source.start + target)) {
            archive_set_error(handle, kMiscError, "cannot seek in the archive");
            return ARCHIVE_FATAL;
        }
        return target;
    }

    static la_int64_t skip(archive *, void *clientData, la_int64_t request) {
        Source &source = *static_cast<Source *>(clientData);
        const qint64 here = source.device.pos();
        const qint64 step = qMin<qint64>(request, source.device.size() - here);
        // Skipping nothing makes libarchive read and discard instead, which also
        // reports a truncated archive properly.
        if (step <= 0 || !source.device.seek(here + step))
            return 0;
        return step;
    }
};

void ArchiveReader::Deleter::operator()(archive *handle) const {
    archive_read_free(handle);
}

ArchiveReader::ArchiveReader() = default;
ArchiveReader::~ArchiveReader() = default;
ArchiveReader::ArchiveReader(ArchiveReader &&other) noexcept = default;

ArchiveReader &ArchiveReader::operator=(ArchiveReader &&other) noexcept {
    if (this != &other) {
        // The handle goes before the source its callbacks point at.
        handle_ = std::move(other.handle_);
        source_ = std::move(other.source_);
        entry_ = other.entry_;
        other.entry_ = nullptr;
        error_ = std::move(other.error_);
    }
    return *this;
}

bool ArchiveReader::open(QIODevice &device) {
    handle_.reset();
    source_.reset();
    entry_ = nullptr;
    if (!device.isOpen() || !device.isReadable()) {
        error_ = QStringLiteral("the archive is not open for reading");
        return false;
    }
    if (device.isSequential()) {
        error_ = QStringLiteral("the archive cannot be read out of order");
        return false;
    }
    if (!tableOfContentsFits(device, device.pos(), &error_))
        return false;
    source_ = std::make_unique<Source>(device, device.pos());
    handle_.reset(archive_read_new());
    if (!handle_) {
        error_ = QStringLiteral("out of memory");
        return false;
    }
    archive *const handle = handle_.get();
    // Packages are plain 7z files; no outer compression is accepted, which also
    // keeps libarchive from starting external decompressor programs on bytes
    // that came from the network.
    archive_read_support_format_7zip(handle);
    archive_read_support_filter_none(handle);
    archive_read_set_read_callback(handle, &Source::read);
    archive_read_set_seek_callback(handle, &Source::seek);
    archive_read_set_skip_callback(handle, &Source::skip);
    archive_read_set_callback_data(handle, source_.get());
    if (archive_read_open1(handle) != ARCHIVE_OK) {
        fail(QStringLiteral("cannot open the archive"));
        handle_.reset();
        return false;
    }
    return true;
}

ArchiveReader::Next ArchiveReader::nextEntry() {
    entry_ = nullptr;
    if (!handle_) {
        error_ = QStringLiteral("the archive is not open");
        return Next::Failed;
    }
    archive_entry *entry = nullptr;
    const int result = archive_read_next_header(handle_.get(), &entry);
    if (result == ARCHIVE_EOF)
        return Next::End;
    if (result != ARCHIVE_OK) {
        fail(QStringLiteral("cannot read an entry header"));
        return Next::Failed;
    }
    entry_ = entry;
    return Next::Entry;
}

ArchiveReader::Block ArchiveReader::readBlock(const char **data, qint64 *size, qint64 *offset) {
    *data = nullptr;
    *size = 0;
    *offset = 0;
    if (!handle_ || entry_ == nullptr) {
        error_ = QStringLiteral("no entry to read");
        return Block::Failed;
    }
    const void *block = nullptr;
    size_t blockSize = 0;
    la_int64_t blockOffset = 0;
    const int result = archive_read_data_block(handle_.get(), &block, &blockSize, &blockOffset);
    if (result == ARCHIVE_EOF)
        return Block::End;
    // The 7z reader reports a CRC mismatch of a finished entry as a warning.
    if (result != ARCHIVE_OK) {
        fail(QStringLiteral("cannot decode the entry's data"));
        return Block::Failed;
    }
    *data = static_cast<const char *>(block);
    *size = static_cast<qint64>(blockSize);
    *offset = blockOffset;
    return Block::Data;
}

void ArchiveReader::fail(const QString &what) {
    const char *detail = handle_ ? archive_error_string(handle_.get()) : nullptr;
    error_ = detail != nullptr ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(detail)) : what;
}
