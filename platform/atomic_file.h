#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Writes `bytes` to `path` in one step: a reader sees the old file (or none) or
/// the whole new one, never a part, and a crash midway leaves the old state. The
/// folder of `path` is created first when missing. Returns false when the folder,
/// the temporary file, the write or the final rename fails; `error` (when given)
/// then says which and why. Any thread; blocks until the file is on the disk.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace platform
