#pragma once

#include <QFileDevice>
#include <QString>

namespace platform {

/// Makes `file` (open or closed, named) executable by whoever may read it when
/// `executable`, and takes every executable bit away otherwise. Only systems
/// with executable bits act; Windows decides by the name's suffix, and a
/// permission change there would only set or clear the read-only attribute, so
/// it leaves the file alone. False when the bits cannot be set. Blocks on the
/// disk; any thread.
bool setExecutable(QFileDevice &file, bool executable);

/// Gives `file` the permission bits of the file `source`, as a copy of it should
/// have. Only systems with permission bits act: on Windows a copy of a
/// read-only file would turn read-only too and refuse to be replaced later, so
/// the copy keeps the attributes it was created with. False when the bits
/// cannot be set. Blocks on the disk; any thread.
bool copyPermissions(const QString &source, QFileDevice &file);

} // namespace platform
