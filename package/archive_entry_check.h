#pragma once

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
    /// Whether the entry's mode asks for an executable file.
    bool executable = false;
    QString reason;
};

/// Splits an entry's path into clean components below the destination. Refuses
/// (returns false and says why) absolute paths, drive-letter paths and any ".."
/// component. Both "/" and "\\" separate components, so a path written for
/// Windows cannot climb out either. "." and empty components are dropped.
bool splitEntryPath(const QString &path, QStringList *components, QString *reason);

/// Classifies `entry` (its path, type, link fields and size). Symbolic links, hard
/// links and special files (devices, pipes, sockets) are refused. Any thread.
CheckedEntry checkArchiveEntry(archive_entry *entry);
