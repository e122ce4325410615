#pragma once

#include <QString>

/// Whether some running process that this user may inspect (this one included)
/// has the file at `path` mapped into its memory, as a loaded library is. The
/// file is identified by its device and inode, so any path naming it matches.
/// False when the file does not exist. Reads process tables; may take a few
/// milliseconds per process, never blocks on other processes.
bool isFileMappedByAnyProcess(const QString &path);
