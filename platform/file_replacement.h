#pragma once

#include <QFile>
#include <QString>

namespace platform {

/// New contents for a file that a running program may hold: a product library
/// the product has loaded, a program that runs. Whoever holds the old file
/// keeps it intact; the file's name shows the new contents once committed. One
/// thread at a time.
///
/// Linux never refuses to open a file in use, so its contents would change
/// under the holder (a loaded library truncated and rewritten can crash the
/// product). Here the data goes to a new file beside the target, and commit()
/// renames it over the target: the holder keeps the old file's pages, and the
/// target is never written in place. A Windows implementation, where a file in
/// use refuses to be opened for writing, opens and truncates the target itself;
/// when that fails it moves the old file aside to its name with its suffix
/// appended once more ("x.dll" to "x.dlldll", ten attempts) and creates the
/// target anew, and answers Skipped when the old file can be neither opened nor
/// moved (also when its name has no suffix to append, or when the new file
/// cannot be made and the old one has gone back under its name).
class FileReplacement {
  public:
    /// Outcome of begin().
    enum class Begin {
        Ready,   ///< file() is open, empty, ready for the new contents
        Skipped, ///< the old file stays as it is and gets no new contents
        Failed   ///< the new contents cannot be written; errorString() says why
    };

    FileReplacement() = default;
    /// Discards new contents that were not committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    /// Starts new contents for `target`, whose folder must exist. Does not touch
    /// an existing target on Linux; on Windows truncates it, or moves it aside.
    Begin begin(const QString &target);
    /// Where the new contents go while begin() has answered Ready and neither
    /// commit() nor discard() has run: open for writing, unbuffered.
    QFile &file() { return file_; }
    /// Closes file() and puts the new contents under the target's name. False,
    /// with the new contents discarded and errorString() set, when closing or
    /// the swap fails; the old file then stays as it was (Linux). On Windows the
    /// data is already in place and only the close can fail.
    bool commit();
    /// Drops the new contents: the old file stays as it was (Linux; on Windows
    /// the truncated or new target is removed; a file moved aside stays where it
    /// went). Nothing when there is nothing to drop.
    void discard();
    /// Why begin() or commit() failed.
    QString errorString() const { return error_; }

  private:
    QString target_;
    QFile file_; ///< the new file beside the target (Windows: the target itself)
    QString error_;
};

} // namespace platform
