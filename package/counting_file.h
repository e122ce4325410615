#pragma once

#include <QFile>

#include <atomic>

/// A QFile that adds every byte it writes to a shared counter, so a reporter on
/// another thread can follow a transfer. Otherwise an ordinary QFile.
class CountingFile : public QFile {
  public:
    /// `counter` is not owned and must outlive the file.
    explicit CountingFile(std::atomic<qint64> *counter);
    ~CountingFile() override;

  protected:
    qint64 writeData(const char *data, qint64 length) override;

  private:
    std::atomic<qint64> *counter_;
};
