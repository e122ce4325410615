/*
 * Unpacks a 7z archive in two passes over the same device. The first pass reads every header
 * through checkArchiveEntry and sums the declared file sizes against the limit, writing nothing.
 * The device is then rewound, and a second reader checks each entry again, creating folders
 * through DestinationTree and streaming files through EntryFileWriter. failWith logs each failure
 * and hands its reason to the caller. A stop flag is polled before each entry and after each
 * written block.
 */
#include "package/unpack_archive.h"

#include "log/log.h"
#include "package/archive_entry_check.h"
#include "package/archive_reader.h"
#include "package/destination_tree.h"
#include "package/entry_file_writer.h"
#include "platform/crash_point.h"
#include "platform/utf8_locale_scope.h"

#include <QIODevice>

namespace {

// Always returns false, so a caller can end with `return failWith(...)`.
bool failWith(QString *error, const QString &why) {
    LogEntry("unpackArchive", __LINE__) << QStringLiteral("unpackArchive failed: %1").arg(why);
    if (error != nullptr)
        *error = why;
    return false;
}

// Reads every header without decoding any data (the 7z reader only notes what
// it skips), so a hostile entry or an oversized total is refused before the
// first byte reaches the disk.
bool checkAllEntries(QIODevice &archive, qint64 maxTotalBytes, QString *error) {
    ArchiveReader reader;
    if (!reader.open(archive))
        return failWith(error, reader.errorString());
    qint64 total = 0;
    for (;;) {
        const ArchiveReader::Next next = reader.nextEntry();
        if (next == ArchiveReader::Next::End)
            return true;
        if (next == ArchiveReader::Next::Failed)
            return failWith(error, reader.errorString());
        const CheckedEntry entry = checkArchiveEntry(reader.entry());
        if (entry.kind == CheckedEntry::Kind::Refused)
            return failWith(error, entry.reason);
        if (entry.kind == CheckedEntry::Kind::File && entry.declaredSize > 0) {
            // Written as a subtraction so the sum cannot overflow. For example, with a limit of 16
            // GiB and 10 GiB already counted, a 7 GiB entry exceeds the 6 GiB left and is refused.
            // Files whose declared size is zero or less add nothing.
            if (entry.declaredSize > maxTotalBytes - total)
                return failWith(error,
                                QStringLiteral("the archive declares more than %1 bytes").arg(maxTotalBytes));
            total += entry.declaredSize;
        }
    }
}

// Skipped is not a failure: the caller goes on to the next entry.
enum class FileOutcome { Written, Skipped, Failed };

QString stoppedReason() {
    return QStringLiteral("unpacking was stopped");
}

bool stopped(const std::atomic<bool> *stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

FileOutcome unpackFile(ArchiveReader &reader, const CheckedEntry &entry, const QString &path, qint64 *budget,
                       const std::atomic<bool> *stop, QString *why) {
    // budget points at one counter shared by every file of this unpack, so the limit bounds the
    // total written, not each file.
    EntryFileWriter writer(entry.declaredSize, budget);
    switch (writer.open(path)) {
    case EntryFileWriter::Open::Ready:
        break;
    case EntryFileWriter::Open::Skipped:
        LogEntry("unpackArchive", __LINE__)
            << QStringLiteral("unpackArchive skipped %1").arg(writer.errorString());
        return FileOutcome::Skipped;
    case EntryFileWriter::Open::Failed:
        *why = writer.errorString();
        return FileOutcome::Failed;
    }
    for (;;) {
        const char *data = nullptr;
        qint64 size = 0;
        qint64 offset = 0;
        const ArchiveReader::Block block = reader.readBlock(&data, &size, &offset);
        if (block == ArchiveReader::Block::End)
            break;
        if (block == ArchiveReader::Block::Failed) {
            *why = QStringLiteral("\"%1\": %2").arg(path, reader.errorString());
            return FileOutcome::Failed; // the writer removes the partial file
        }
        if (!writer.write(offset, data, size)) {
            *why = writer.errorString();
            return FileOutcome::Failed;
        }
        // Placed after each block, so a test can kill the process with a file half written.
        crashPoint("unpack");
        // A stop is reported as Failed, so the partial file is treated the same way as on a decode
        // error.
        if (stopped(stop)) {
            *why = stoppedReason();
            return FileOutcome::Failed;
        }
    }
    // The entry's executable bit is applied here, after all of the data has been written.
    if (!writer.finish(entry.executable)) {
        *why = writer.errorString();
        return FileOutcome::Failed;
    }
    return FileOutcome::Written;
}

} // namespace

bool unpackArchive(QIODevice &archive, const QDir &destination, QString *error, const UnpackLimits &limits,
                   const std::atomic<bool> *stop) {
    // libarchive turns the UTF-16 names of 7z entries into the thread's locale
    // text; under a C locale every non-ASCII name would be lost.
    const platform::Utf8LocaleScope utf8Names;

    DestinationTree tree(destination);
    if (!tree.isValid())
        return failWith(error, QStringLiteral("the folder \"%1\" does not exist").arg(destination.path()));
    // The archive need not start at offset 0, so the position is saved for the second pass.
    const qint64 start = archive.pos();
    if (!checkAllEntries(archive, limits.maxTotalBytes, error))
        return false;
    // The checking reader consumed the device; without this rewind the second reader would start
    // past the headers.
    if (!archive.seek(start))
        return failWith(error, QStringLiteral("cannot return to the start of the archive"));

    ArchiveReader reader;
    if (!reader.open(archive))
        return failWith(error, reader.errorString());
    qint64 budget = limits.maxTotalBytes;
    for (;;) {
        const ArchiveReader::Next next = reader.nextEntry();
        if (next == ArchiveReader::Next::End)
            return true;
        if (next == ArchiveReader::Next::Failed)
            return failWith(error, reader.errorString());
        // Checked after the header is read but before anything for the entry is created on disk.
        if (stopped(stop))
            return failWith(error, stoppedReason());
        // Checked again: the bytes read now are the ones that count.
        const CheckedEntry entry = checkArchiveEntry(reader.entry());
        QString why;
        switch (entry.kind) {
        case CheckedEntry::Kind::Refused:
            return failWith(error, entry.reason);
        case CheckedEntry::Kind::Directory:
            if (!tree.makeDirectory(entry.components, &why))
                return failWith(error, why);
            break;
        case CheckedEntry::Kind::File: {
            const QString path = tree.prepareFile(entry.components, &why);
            // An empty path means prepareFile refused the entry, with the reason in why.
            if (path.isEmpty())
                return failWith(error, why);
            // Both Written and Skipped let unpacking continue with the next entry.
            if (unpackFile(reader, entry, path, &budget, stop, &why) == FileOutcome::Failed)
                return failWith(error, why);
            break;
        }
        }
    }
}
