#pragma once

#include <QString>

namespace platform {

/// Grants the machine's ordinary users full access to the folder `path`: the
/// group of all users gets read, write and search rights, also as an inherited
/// (default) entry so that everything created beneath it is writable for them
/// too. Returns false only when that group cannot be found; failures to read or
/// write the access list are tolerated. Any thread.
bool grantUsersFullAccess(const QString &path);

/// Moves `source` to `target` within one file system, replacing an existing
/// target file, and returns once the move has reached the disk. No copy
/// fallback: a move across file systems fails. Returns false on failure.
bool moveReplacing(const QString &source, const QString &target);

/// Deletes the file (or symbolic link) `path`. Returns false when it is missing
/// or cannot be deleted.
bool removeFile(const QString &path);

/// Deletes `path` with everything beneath it, hidden entries included. Symbolic
/// links are deleted, never followed. An entry that refuses deletion is made
/// writable (with its folder) and deleted once more. Returns true when `path`
/// is gone; false when it was missing or something stayed.
bool removeTree(const QString &path);

} // namespace platform
