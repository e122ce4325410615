#pragma once

// Builders for the 7z archives the extraction tests unpack. Well-formed archives
// come from the real `7z` command (p7zip-full) run on a folder the test fills;
// hostile ones come from libarchive's 7z writer, which stores every name, link
// and type exactly as given. Nothing is committed as an opaque blob: each test
// keeps the recipe (files, switches, entries) beside its checks.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace testsupport {

/// A folder's content: relative path -> bytes. A path ending in "/" is a folder.
using Tree = std::map<QString, QByteArray>;

/// Creates `tree` below `root` (which may exist). False on any failure.
bool makeTree(const QString &root, const Tree &tree);
/// Everything below `root`: files with their bytes, folders with a trailing "/"
/// and no bytes, symbolic links as "name@" with their target as bytes. Links are
/// not followed.
Tree readTree(const QString &root);

/// Runs `7z a` (non-interactive) in `sourceDir` to pack `items` (paths relative to
/// it; "." for all) into `archivePath` with `switches` such as "-m0=LZMA2",
/// "-ms=on", "-mf=BCJ" or "-snl". True when 7z exited 0; `log` receives its output.
bool sevenZip(const QString &archivePath, const QString &sourceDir, const QStringList &switches,
              const QStringList &items = {QStringLiteral(".")}, QString *log = nullptr);

/// One entry for writeRawArchive().
struct RawEntry {
    enum class Type { File, Directory, Symlink, Fifo };
    QString path; ///< stored as given: "../x", "/abs" and "a\\b" stay as they are
    Type type = Type::File;
    QByteArray data;        ///< file content
    QString linkTarget;     ///< for Symlink
    int permissions = 0644; ///< mode bits below the file type
};

/// Writes `entries` in order as a 7z archive with libarchive's writer. False, with
/// `error` set, when the writer refuses.
bool writeRawArchive(const QString &archivePath, const QList<RawEntry> &entries, QString *error = nullptr);

/// `size` bytes of deterministic noise from `seed` (it does not compress).
QByteArray noise(int size, quint32 seed);

} // namespace testsupport
