#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

struct archive;
struct archive_entry;

class QIODevice;

/// A libarchive reader for 7z archives that pulls its bytes from a QIODevice
/// through read, seek and skip callbacks, so any open seekable device works (a
/// file, a buffer in memory, a region of a larger file). Owns the archive handle.
/// Move-only; one thread at a time.
class ArchiveReader {
  public:
    /// What nextEntry() found.
    enum class Next { Entry, End, Failed };
    /// What readBlock() found.
    enum class Block { Data, End, Failed };

    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(ArchiveReader &&other) noexcept;
    ArchiveReader &operator=(ArchiveReader &&other) noexcept;
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    /// Opens the archive that starts at the device's current position and runs to
    /// its end; offsets inside the archive count from that position. The device
    /// must stay open and unshared while the reader lives; it is never closed
    /// here. False when the device is not readable and seekable or holds no 7z
    /// archive. Blocks on the device.
    bool open(QIODevice &device);
    /// Moves to the next entry's header. Any warning of the format reader (a name
    /// that cannot be converted, a damaged header) counts as a failure, because a
    /// half-read entry must not be unpacked. Blocks.
    Next nextEntry();
    /// The current entry; valid after nextEntry() gave Entry, until the next call.
    archive_entry *entry() const { return entry_; }
    /// Next block of the current entry's data, at most a decoder buffer long and
    /// owned by the reader until the next call. `offset` is the block's position in
    /// the entry. A CRC mismatch or damaged data is a failure. Blocks.
    Block readBlock(const char **data, qint64 *size, qint64 *offset);
    /// Why the last call failed, in libarchive's words.
    QString errorString() const { return error_; }

  private:
    struct Source;
    struct Deleter {
        void operator()(archive *handle) const;
    };
    void fail(const QString &what);

    std::unique_ptr<Source> source_;
    std::unique_ptr<archive, Deleter> handle_;
    archive_entry *entry_ = nullptr;
    QString error_;
};
