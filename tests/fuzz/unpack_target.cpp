/*
 * Fuzz entry point that wraps the input bytes in a read-only in-memory buffer and passes it to
 * unpackArchive, with a 16 MiB total-size limit. It then checks that nothing was written beside
 * the destination folder and that no symbolic link was created under it.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "package/unpack_archive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

void fuzzUnpack(const std::uint8_t *data, std::size_t size) {
    // Increases on every call, so each input unpacks into its own unpack-N folder and leftovers
    // from earlier inputs never affect the checks.
    static int round = 0;
    const QString box = fuzzScratchFolder() + QStringLiteral("/unpack-%1").arg(round++);
    const QString destination = box + QStringLiteral("/dest");
    QDir().mkpath(destination);

    QBuffer archive;
    archive.setData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    archive.open(QIODevice::ReadOnly);
    UnpackLimits limits;
    limits.maxTotalBytes = 16 * 1024 * 1024; // keeps each input quick
    unpackArchive(archive, QDir(destination), nullptr, limits);

    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // The box must hold exactly one entry, named dest. Any other entry, including hidden or system
    // ones, means the archive wrote outside destination.
    if (QDir(box).entryList(all) != QStringList{QStringLiteral("dest")})
        fuzzFailure("unpack", "unpacking wrote beside the destination folder");
    QDirIterator walk(destination, all, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (walk.fileInfo().isSymLink())
            fuzzFailure("unpack", "unpacking made a symbolic link");
    }
    QDir(box).removeRecursively();
}
