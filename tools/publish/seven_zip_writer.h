#pragma once

#include "product_tree.h"

#include <QString>

#include <memory>

struct archive;

/// Writes one 7z archive with LZMA2 compression through libarchive. Entries keep
/// their permission bits (libarchive stores them beside the Windows attributes,
/// where the installer reads the executable bit back) and their modification
/// time. Owns the archive handle. One thread.
class SevenZipWriter {
  public:
    SevenZipWriter();
    ~SevenZipWriter();
    SevenZipWriter(const SevenZipWriter &) = delete;
    SevenZipWriter &operator=(const SevenZipWriter &) = delete;

    /// Starts the archive file `path` (created or truncated). False on failure.
    bool open(const QString &path);
    /// Adds a folder or a file (its content streamed from the disk) under the
    /// entry's relative path. False when the file cannot be read, changed its size
    /// while being read, or libarchive refuses the entry.
    bool add(const ProductEntry &entry);
    /// Compresses and writes out everything added; the archive is complete only
    /// when this returns true. Blocks.
    bool finish();
    QString errorString() const { return error_; }

  private:
    bool fail(const QString &what);

    struct Deleter {
        void operator()(archive *handle) const;
    };
    std::unique_ptr<archive, Deleter> handle_;
    QString error_;
};
