#pragma once

#include <QString>

namespace testsupport {

/// A tmpfs of a fixed small size mounted on a fresh folder for the object's
/// lifetime, so a test can fill a disk for real. Needs root (or the right to
/// mount); available() says whether the mount worked, errorString() why not.
/// Unmounted (lazily if busy) and the folder removed on destruction.
class SmallTmpfs {
  public:
    /// Mounts `sizeBytes` of tmpfs on a new folder below `parent`.
    SmallTmpfs(const QString &parent, qint64 sizeBytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool available() const { return mounted_; }
    QString errorString() const { return error_; }
    /// The mount point.
    QString path() const { return path_; }

  private:
    QString path_;
    QString error_;
    bool mounted_ = false;
};

} // namespace testsupport
