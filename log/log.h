#pragma once

#include <QString>

#include <memory>

namespace Tessel {

/// The process-wide writer of WrenkitInstall.log. Entries are queued by any
/// thread and written in batches by one writer thread that lives until exit.
class Logger {
  public:
    /// The singleton, created on first call (thread-safe); stopped at process exit
    /// after what is queued has been written.
    static Logger &instance();
    /// Queues one entry; takes the time stamp and thread id now. Never blocks on disk.
    void post(const char *tag, const char *sourcePath, const char *function, int line, const QString &text);
    /// Full path of the log file.
    QString path() const;

    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

  private:
    Logger();
    void start();
    void stop();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Tessel

/// One log line of the update pipeline (tag "Install"). Build it, append text,
/// and it is handed to the logger when it goes out of scope; dropped once the
/// process has begun to shut down.
///
///     LogEntry("CVersion::downloadPhase", __LINE__) << QStringLiteral("package len<=0, Url=%1").arg(url);
class LogEntry {
  public:
    LogEntry(const char *function, int line);
    ~LogEntry();
    LogEntry(const LogEntry &) = delete;
    LogEntry &operator=(const LogEntry &) = delete;

    LogEntry &operator<<(const QString &text);

  private:
    const char *function_;
    int line_;
    QString text_;
};
