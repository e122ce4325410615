#pragma once

#include "platform/path_syntax.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct archive_entry;

/// What an archive entry may become inside the destination folder. Entries are
/// untrusted input: only plain files and folders with clean relative paths pass.
struct CheckedEntry {
    enum class Kind {
        Directory, ///< a folder to create (no components: the destination itself)
        File,      ///< a plain file to write
        Refused    ///< anything else; `reason` says why
    };
    Kind kind = Kind::Refused;
    /// The path below the destination, one name per element; never empty for a
    /// file, never holding "", "." or "..".
    QStringList components;
    /// The data size the header declares, -1 when it declares none.
    qint64 declaredSize = -1;
    /// Whether the entry's mode asks for an executable file. Only systems with
    /// executable bits act on it (platform/file_mode.h).
    bool executable = false;
    QString reason;
};

/// Splits an entry's path into clean components below the destination. Refuses
/// (returns false and says why) absolute paths, drive-letter paths and any ".."
/// component. Both "/" and "\\" separate components, so a path written for
/// Windows cannot climb out either. "." and empty components are dropped.
/// Under Windows syntax it also refuses names that Windows would read as
/// something else than a file of that name: a ":" (an alternate data stream),
/// a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9, LPT0 to
/// LPT9, also with an extension such as "nul.txt", in any case), a name ending
/// in a dot or a space (Windows drops them, so ".. " climbs and "a." is "a"),
/// and the characters < > " | ? * and control characters.
bool splitEntryPath(const QString &path, QStringList *components, QString *reason,
                    platform::PathSyntax syntax = platform::nativePathSyntax());

/// Classifies `entry` (its path, type, link fields and size). Symbolic links, hard
/// links and special files (devices, pipes, sockets) are refused, and paths as
/// splitEntryPath does under `syntax`. Any thread.
CheckedEntry checkArchiveEntry(archive_entry *entry,
                               platform::PathSyntax syntax = platform::nativePathSyntax());
