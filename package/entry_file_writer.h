#pragma once

#include "platform/file_replacement.h"

#include <QString>
#include <QtGlobal>

/// Writes one archive entry to its target file, block by block as the decoder
/// hands them out, and checks the data against what the entry's header declared
/// and against the bytes still allowed for the whole archive. The data goes in
/// through platform::FileReplacement, so a running product that holds the old
/// file (a loaded library) is never pulled from under its feet. One thread.
class EntryFileWriter {
  public:
    /// Outcome of open().
    enum class Open {
        Ready,   ///< ready for data
        Skipped, ///< the target stays as it is where it is; leave the entry out
        Failed   ///< the target cannot be written; errorString() says why
    };

    /// `declaredSize` is the header's size (-1 for none); `budget` the bytes the
    /// archive may still write in all, lowered by every block written.
    EntryFileWriter(qint64 declaredSize, qint64 *budget);
    /// Drops data of an entry that was opened but not finished.
    ~EntryFileWriter() = default;
    EntryFileWriter(const EntryFileWriter &) = delete;
    EntryFileWriter &operator=(const EntryFileWriter &) = delete;

    /// Starts the new contents of `path` (see platform::FileReplacement::begin).
    Open open(const QString &path);
    /// Writes `size` bytes at `offset` of the entry. False, with the data
    /// dropped, when the block reaches back before data already written, runs
    /// past the declared size or the budget, or the write fails (disk full).
    bool write(qint64 offset, const char *data, qint64 size);
    /// Ends the entry after the last block: checks that the declared size was
    /// reached and that the data reached the disk, sets or clears the
    /// executable bits by `executable` where the system has them, and puts the
    /// file in place. False, with the data
    /// dropped, on any failure.
    bool finish(bool executable);
    QString errorString() const { return error_; }

  private:
    bool failAndDiscard(const QString &why);

    platform::FileReplacement replacement_;
    QString path_;
    qint64 declaredSize_;
    qint64 *budget_;
    qint64 written_ = 0; // end of the data written so far
    QString error_;
};
