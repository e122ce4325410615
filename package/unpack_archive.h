#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <atomic>

class QIODevice;

/// The most a single package may unpack to, in bytes (16 GiB): far above any real
/// package, low enough that a hostile or corrupt one cannot fill a disk first.
constexpr qint64 kMaxUnpackedBytes = Q_INT64_C(16) * 1024 * 1024 * 1024;

/// Bounds applied while unpacking.
struct UnpackLimits {
    /// The total of all entries' data, as declared and as written.
    qint64 maxTotalBytes = kMaxUnpackedBytes;
};

/// Unpacks the 7z archive on `archive` into the existing folder `destination`.
/// The archive starts at the device's current position; the device must be open,
/// readable and seekable, and is left open. Entries are streamed in archive order
/// with memory bounded by a decoder buffer: folders are created, files written
/// block by block with their missing parent folders, empty files created empty,
/// and the executable bit of the entry's mode kept.
///
/// Before anything is written, every entry's header is checked: an absolute path,
/// a ".." component, a symbolic or hard link, a special file, or a declared total
/// above `limits` refuses the whole archive. While writing, a folder or a parent
/// that is a symbolic link, data running past an entry's declared size or the
/// limit, data that cannot be decoded (truncated, CRC mismatch) and a failed
/// write (disk full) stop unpacking with false; the file being written is removed.
///
/// A target file that a running program holds gets its new contents without
/// pulling the old ones from under the holder (see platform::FileReplacement);
/// where the system leaves no way to replace it, the entry is left out and
/// unpacking goes on. Returns true when every other entry was unpacked. `error`, when given, receives the
/// reason for false. When `stop` is given and turns true, unpacking ends before
/// the next entry or block with false, the file being written removed as on a
/// failure. Blocks; any thread, one call per device at a time.
bool unpackArchive(QIODevice &archive, const QDir &destination, QString *error = nullptr,
                   const UnpackLimits &limits = UnpackLimits(), const std::atomic<bool> *stop = nullptr);
