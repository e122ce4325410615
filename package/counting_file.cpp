#include "package/counting_file.h"

CountingFile::CountingFile(std::atomic<qint64> *counter) : counter_(counter) {}

CountingFile::~CountingFile() = default;

qint64 CountingFile::writeData(const char *data, qint64 length) {
    const qint64 written = QFile::writeData(data, length);
    if (written > 0 && counter_)
        counter_->fetch_add(written);
    return written;
}
