#include "log/log.h"

#include "log/log_writer.h"
#include "platform/special_folders.h"

#include <QDir>

#include <atomic>

namespace Tessel {

namespace {

// Set once when the process-wide logger stops at exit. Lives outside the
// logger, and is constant-initialised, so that an entry finished after the
// logger is gone (say from another object's destructor at exit) can still see
// it and is dropped instead of reaching a destroyed logger.
std::atomic<bool> g_stopping{false};

QString defaultLogPath() {
    const QString appData = platform::appDataLocation();
    if (appData.isEmpty())
        return QString();
    const QString folder = appData + QStringLiteral("/log");
    // Failure is tolerated: the writer then cannot open the file and the run
    // goes on without a log.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/WrenkitInstall.log");
}

} // namespace

struct Logger::State {
    explicit State(const QString &path) : writer(path) {}
    LogWriter writer;
};

Logger &Logger::instance() {
    // Destroyed at exit in reverse order of construction, which stops the writer
    // after what was queued is on disk.
    static Logger logger;
    return logger;
}

Logger::Logger() {
    start();
}

Logger::~Logger() {
    stop();
}

void Logger::start() {
    state_ = std::make_unique<State>(defaultLogPath());
}

void Logger::stop() {
    g_stopping.store(true);
    state_->writer.stop();
}

void Logger::post(const char *tag, const char *sourcePath, const char *function, int line,
                  const QString &text) {
    if (g_stopping.load())
        return;
    state_->writer.post(tag, sourcePath, function, line, text);
}

QString Logger::path() const {
    return state_->writer.path();
}

} // namespace Tessel

LogEntry::LogEntry(const char *function, int line) : function_(function), line_(line) {
    text_.reserve(512);
}

LogEntry::~LogEntry() {
    if (Tessel::g_stopping.load())
        return;
    Tessel::Logger::instance().post("Install", "bootstrap\\product", function_, line_, text_);
}

LogEntry &LogEntry::operator<<(const QString &text) {
    text_.append(text);
    return *this;
}
