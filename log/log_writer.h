#pragma once

#include "log/log_record.h"
#include "platform/line_end.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Tessel {

/// Appends log records to one file from a writer thread of its own. Records are
/// queued under a short lock and written in batches, oldest first, each flushed;
/// after a batch that leaves the file above kRotateAboveBytes the file is moved
/// to "<path>.bak" (replacing an older backup) and a fresh one is started.
/// Construction starts the thread and queues the start banner; stop() (or the
/// destructor) writes what is queued, the closing " End..." line, and joins.
class LogWriter {
  public:
    /// Files larger than this are rotated; a file of exactly this size is kept.
    static constexpr qint64 kRotateAboveBytes = 10485760;

    /// Starts the writer thread on `path` (its folder must exist; if the file
    /// cannot be opened every write fails silently) and queues the banner
    /// stamped with the calling thread. Every line feed reaches the file as
    /// `lineEnd`.
    explicit LogWriter(const QString &path, const char *lineEnd = platform::nativeLineEnd());
    /// Same as stop().
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    /// Queues a record stamped now on the calling thread. Dropped once stop()
    /// has begun. Never blocks on disk; any thread.
    void post(const char *tag, const char *sourcePath, const char *function, int line, const QString &text);

    /// Refuses further records, waits until everything queued is written, writes
    /// the closing line, rotates once more if the file is too large and joins
    /// the thread. Blocks; idempotent; not from the writer thread.
    void stop();

    /// Full path of the log file, fixed at construction.
    QString path() const { return path_; }
    /// Path of the single backup generation.
    QString backupPath() const { return path_ + QStringLiteral(".bak"); }

  private:
    using Queue = std::deque<std::unique_ptr<LogRecord>>;

    void run();
    void rotate();

    const QString path_;
    const char *const lineEnd_;
    // Native spellings of the paths, made once so the writer thread needs no
    // Qt services, which may already be torn down when it finishes at exit.
    const std::filesystem::path nativePath_;
    const std::filesystem::path nativeBackupPath_;

    std::mutex mutex_;
    std::condition_variable wake_;
    Queue queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace Tessel
