#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

/// Bytes of free space that this user may fill on the file system that would
/// hold `path`: the space available to unprivileged users (not the root
/// reserve) on the file system of `path`'s nearest existing ancestor, the path
/// itself included. `path` must be absolute; a relative path, or an ancestor
/// that cannot be queried, gives false and leaves `*bytes` alone. Blocks on the
/// file system; any thread.
bool availableBytes(const QString &path, quint64 *bytes);

} // namespace platform
