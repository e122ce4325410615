/*
 * Helpers that build and read test folders and 7z archives. makeTree and readTree write a folder
 * from, and read it back as, a map of paths to bytes, so a test can compare an extracted tree with
 * the one it packed. sevenZip runs the external 7z command to make well-formed archives,
 * writeRawArchive uses libarchive to store entries exactly as given, and noise supplies
 * deterministic bytes that do not compress.
 */
#include "tests/support/archive_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace testsupport {

bool makeTree(const QString &root, const Tree &tree) {
    // The map gives its entries in sorted key order. A key ending in '/' only creates that folder;
    // a file gets its parent folders first.
    for (const auto &item : tree) {
        const QString path = QDir(root).filePath(item.first);
        if (item.first.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        // Truncate lets a rerun replace an existing file, and a short write counts as failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(item.second) != item.second.size())
            return false;
    }
    return true;
}

Tree readTree(const QString &root) {
    Tree tree;
    const QDir base(root);
    // Hidden and System bring in dotfiles and special files; "." and ".." are left out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(info.filePath());
        // The link test comes before isDir() because isDir() follows links, so a link to a folder
        // would otherwise be listed as a folder.
        if (info.isSymLink()) {
            tree[relative + QLatin1Char('@')] = QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            tree[relative + QLatin1Char('/')] = QByteArray();
        } else {
            QFile file(info.filePath());
            // A file that cannot be read gets a marker, so it still shows in the tree and a
            // comparison fails in plain view.
            tree[relative] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return tree;
}

bool sevenZip(const QString &archivePath, const QString &sourceDir, const QStringList &switches,
              const QStringList &items, QString *log) {
    QProcess process;
    process.setWorkingDirectory(sourceDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // "a" adds files, -bd turns off the progress indicator and -y answers yes to every prompt.
    QStringList arguments{QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-y")};
    // The archive path is made absolute against sourceDir, which is also the working folder; "--"
    // ends the switches, so items that begin with '-' are read as names.
    arguments << switches << QDir(sourceDir).absoluteFilePath(archivePath) << QStringLiteral("--") << items;
    process.start(QStringLiteral("7z"), arguments);
    // The code waits up to 30 s for 7z to start and 5 min for it to finish.
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(300000);
    if (!finished) {
        process.kill(); // only the 7z we started
        process.waitForFinished(5000);
    }
    if (log != nullptr)
        *log = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writeRawArchive(const QString &archivePath, const QList<RawEntry> &entries, QString *error) {
    struct WriteDeleter {
        void operator()(archive *handle) const { archive_write_free(handle); }
    };
    struct EntryDeleter {
        void operator()(archive_entry *entry) const { archive_entry_free(entry); }
    };
    // The deleter frees the writer on every return, early ones included.
    std::unique_ptr<archive, WriteDeleter> writer(archive_write_new());
    // Adds the writer's own error text after the name of the step that failed.
    auto fail = [&](const QString &what) {
        if (error != nullptr)
            *error =
                QStringLiteral("%1: %2").arg(what, QString::fromUtf8(archive_error_string(writer.get())));
        return false;
    };
    if (archive_write_set_format_7zip(writer.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("format"));
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK)
        return fail(QStringLiteral("open"));
    for (const RawEntry &raw : entries) {
        std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
#ifdef Q_OS_WIN
        // The Windows C library has no UTF-8 locale to turn a UTF-8 name into
        // the archive's UTF-16 one; the wide name needs no conversion.
        archive_entry_copy_pathname_w(entry.get(), raw.path.toStdWString().c_str());
#else
        archive_entry_set_pathname_utf8(entry.get(), raw.path.toUtf8().constData());
#endif
        archive_entry_set_perm(entry.get(), static_cast<mode_t>(raw.permissions));
        switch (raw.type) {
        case RawEntry::Type::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // The size goes into the header before the data, so the writer accepts that many
            // bytes.
            archive_entry_set_size(entry.get(), raw.data.size());
            break;
        case RawEntry::Type::Directory:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case RawEntry::Type::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink_utf8(entry.get(), raw.linkTarget.toUtf8().constData());
            break;
        case RawEntry::Type::Fifo:
            archive_entry_set_filetype(entry.get(), AE_IFIFO);
            break;
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            return fail(QStringLiteral("header of \"%1\"").arg(raw.path));
        // Empty files skip the data call; a short write counts as failure.
        if (raw.type == RawEntry::Type::File && !raw.data.isEmpty() &&
            archive_write_data(writer.get(), raw.data.constData(), static_cast<size_t>(raw.data.size())) !=
                raw.data.size())
            return fail(QStringLiteral("data of \"%1\"").arg(raw.path));
    }
    // Close finishes the archive, and an error here is reported like the others.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("close"));
    return true;
}

QByteArray noise(int size, quint32 seed) {
    QByteArray bytes(size, '\0');
    // xorshift32 stays at zero forever once its state is zero, and the +1 keeps seed 0 from that
    // case (0 * k + 1 = 1). The multiply spreads nearby seeds apart.
    quint32 state = seed * 2654435761u + 1u;
    for (int i = 0; i < size; ++i) {
        // xorshift32: cheap and deterministic, and LZMA finds nothing to shrink.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each step gives the low byte of the new state.
        bytes[i] = static_cast<char>(state & 0xffu);
    }
    return bytes;
}

} // namespace testsupport
