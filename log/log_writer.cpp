#include "log/log_writer.h"

#include "platform/native_path.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Tessel {

namespace {

const char kBannerText[] =
    "\n##################################################################################"
    " start log";

void writeRecord(std::ofstream &stream, const LogRecord &record, const char *lineEnd) {
    const QByteArray line = record.formatLine(lineEnd);
    // A failed write (a full disk, say) must not silence the rest of the run.
    if (stream.is_open())
        stream.clear();
    stream.write(line.constData(), line.size());
    stream.flush();
}

// Appending (not truncating) also after a rotation: should the rename have
// failed, the old log stays intact and the next batch tries again.
std::ofstream openForAppend(const std::filesystem::path &path) {
    return std::ofstream(path, std::ios::out | std::ios::app | std::ios::binary);
}

} // namespace

LogWriter::LogWriter(const QString &path, const char *lineEnd)
    : path_(path), lineEnd_(lineEnd), nativePath_(platform::nativeFilesystemPath(path)),
      nativeBackupPath_(platform::nativeFilesystemPath(backupPath())) {
    thread_ = std::thread([this] { run(); });
    post("Init", "log\\log", "Tessel::Logger::start", 95, QString::fromLatin1(kBannerText));
}

LogWriter::~LogWriter() {
    stop();
}

void LogWriter::post(const char *tag, const char *sourcePath, const char *function, int line,
                     const QString &text) {
    // Stamp and allocate before taking the lock so that it is held only for the append.
    auto record = std::make_unique<LogRecord>(LogRecord::make(tag, sourcePath, function, line, text));
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_)
        return;
    queue_.push_back(std::move(record));
    wake_.notify_one();
}

void LogWriter::stop() {
    {
        // Set under the lock so that the writer cannot miss it between testing
        // its wait condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void LogWriter::run() {
    std::ofstream stream = openForAppend(nativePath_);
    for (;;) {
        Queue batch;
        bool finishing = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Entries accepted just before stop() can still be queued after the
            // batch that first saw it; only an empty queue ends the loop, so what
            // was handed over is never lost.
            if (queue_.empty())
                break;
            batch.swap(queue_);
            finishing = stopping_;
        }
        for (const auto &record : batch)
            writeRecord(stream, *record, lineEnd_);
        if (finishing)
            continue;
        const std::streamoff position = stream.is_open() ? static_cast<std::streamoff>(stream.tellp()) : -1;
        if (position > kRotateAboveBytes) {
            stream.close();
            rotate();
            stream = openForAppend(nativePath_);
        }
    }

    const QByteArray closing = LogTime::now().stamp() + " End..." + lineEnd_;
    if (stream.is_open())
        stream.clear();
    stream.write(closing.constData(), closing.size());
    stream.close();

    if (nativePath_.empty())
        return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(nativePath_, error);
    if (error) {
        std::fprintf(stderr, "Failed to get file size: %s\n", error.message().c_str());
        return;
    }
    if (size > static_cast<std::uintmax_t>(kRotateAboveBytes))
        rotate();
}

void LogWriter::rotate() {
    if (nativePath_.empty())
        return;
    // Best effort: a backup or log that cannot be moved is left as it is.
    std::error_code ignored;
    std::filesystem::remove(nativeBackupPath_, ignored);
    std::filesystem::rename(nativePath_, nativeBackupPath_, ignored);
}

} // namespace Tessel
