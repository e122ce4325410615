#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

/// The name a locked file is moved aside to: its suffix (the text after the last
/// dot) appended once more, so "x.so" becomes "x.soso". A name without a dot has
/// no suffix to double; there the whole file name is doubled ("app" becomes
/// "appapp"), since moving a file onto its own name would free nothing.
QString doubledSuffixPath(const QString &path);

/// Writes one archive entry to its target file, block by block as the decoder
/// hands them out, and checks the data against what the entry's header declared
/// and against the bytes still allowed for the whole archive. One thread.
class EntryFileWriter {
public:
    /// Outcome of open().
    enum class Open {
        Ready,   ///< the target is open, empty, ready for data
        Skipped, ///< the target stays locked where it is; leave the entry out
        Failed   ///< the target cannot be written; errorString() says why
    };

    /// `declaredSize` is the header's size (-1 for none); `budget` the bytes the
    /// archive may still write in all, lowered by every block written.
    EntryFileWriter(qint64 declaredSize, qint64 *budget);
    /// Removes a target that was opened but not finished.
    ~EntryFileWriter();
    EntryFileWriter(const EntryFileWriter &) = delete;
    EntryFileWriter &operator=(const EntryFileWriter &) = delete;

    /// Opens `path` for writing, truncating an existing file. When that fails and
    /// a file is in the way (a running program holds it), moves it aside to
    /// doubledSuffixPath() (replacing a file an earlier run left there; ten rename
    /// attempts, never a copy) and opens once more. Skipped when the old file could not be moved
    /// and the open still fails; Failed when nothing was in the way or the name was
    /// freed and the new file still cannot be created.
    Open open(const QString &path);
    /// Writes `size` bytes at `offset` of the entry. False, with the target
    /// removed, when the block reaches back before data already written, runs
    /// past the declared size or the budget, or the write fails (disk full).
    bool write(qint64 offset, const char *data, qint64 size);
    /// Closes the file after the last block: checks that the declared size was
    /// reached, that the data reached the disk, and sets the executable bits when
    /// `executable`. False, with the target removed, on any failure.
    bool finish(bool executable);
    QString errorString() const { return error_; }

private:
    Open opened();
    bool failAndRemove(const QString &why);

    QFile file_;
    qint64 declaredSize_;
    qint64 *budget_;
    qint64 written_ = 0;      // end of the data written so far
    bool ownsTarget_ = false; // the target was opened (created or truncated) here
    QString error_;
};
