/*
 * Writes one 7z archive with LZMA2 compression through libarchive. The calls run open(), then
 * add() once per entry, then finish(). handle_ owns the libarchive handle and frees it through
 * Deleter when it is reset or when the writer is destroyed. Every failing step stores a message in
 * error_, with libarchive's own reason appended when a handle exists, and returns false.
 */
#include "seven_zip_writer.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct EntryDeleter {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};

// Size of the read buffer each add() uses to copy file data.
constexpr qint64 kBlockSize = 256 * 1024;

} // namespace

void SevenZipWriter::Deleter::operator()(archive *handle) const {
    // Freeing without a successful finish() leaves no usable archive, which is
    // what an abandoned write should leave.
    archive_write_free(handle);
}

SevenZipWriter::SevenZipWriter() = default;
SevenZipWriter::~SevenZipWriter() = default;

bool SevenZipWriter::fail(const QString &what) {
    // Without a handle, libarchive has no reason to offer, so only the writer's own text is kept.
    const char *why = handle_ ? archive_error_string(handle_.get()) : nullptr;
    // For example: "cannot create "x.7z": " followed by libarchive's reason.
    error_ = why != nullptr ? QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(why)) : what;
    return false;
}

bool SevenZipWriter::open(const QString &path) {
    // reset() frees any earlier handle first, so calling open() again starts a fresh archive.
    handle_.reset(archive_write_new());
    if (!handle_)
        return fail(QStringLiteral("cannot start an archive"));
    if (archive_write_set_format_7zip(handle_.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("libarchive cannot write 7z archives"));
    // Format options apply to the format already chosen, so this call has to follow
    // archive_write_set_format_7zip().
    if (archive_write_set_format_option(handle_.get(), "7zip", "compression", "lzma2") != ARCHIVE_OK)
        return fail(QStringLiteral("libarchive cannot compress 7z archives with LZMA2"));
    // QFile::encodeName turns the path into the local 8-bit file name encoding that libarchive
    // expects.
    if (archive_write_open_filename(handle_.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot create \"%1\"").arg(path));
    return true;
}

bool SevenZipWriter::add(const ProductEntry &source) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    // The process runs under a UTF-8 locale, so the UTF-8 path is the locale's
    // text that libarchive turns into the archive's UTF-16 names.
    archive_entry_copy_pathname(entry.get(), source.relativePath.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), source.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(source.mode));
    archive_entry_set_mtime(entry.get(), static_cast<time_t>(source.modified), 0);
    archive_entry_set_size(entry.get(), source.directory ? 0 : source.size);

    QFile file(source.absolutePath);
    // The file is opened before the header is written, so an unreadable file fails without leaving
    // a dangling entry header.
    if (!source.directory && !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read \"%1\"").arg(source.relativePath));
    if (archive_write_header(handle_.get(), entry.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot add \"%1\"").arg(source.relativePath));
    if (source.directory)
        return true;

    QByteArray block(static_cast<int>(kBlockSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(block.data(), kBlockSize);
        if (got < 0)
            return fail(QStringLiteral("cannot read \"%1\"").arg(source.relativePath));
        if (got == 0)
            break;
        total += got;
        // A file that grew stops the loop before the surplus is written. For example, with a
        // promised size of 100 and a first read of 262144 bytes, the loop breaks and the check
        // below fails.
        if (total > source.size)
            break;
        // archive_write_data() returns the number of bytes it accepted, and anything other than
        // all of them counts as a failure.
        if (archive_write_data(handle_.get(), block.constData(), static_cast<size_t>(got)) != got)
            return fail(QStringLiteral("cannot add the data of \"%1\"").arg(source.relativePath));
    }
    // The header already promised a size; a file that grew or shrank meanwhile
    // would give an archive that does not match its manifest.
    if (total != source.size)
        return fail(QStringLiteral("\"%1\" changed while it was being packed").arg(source.relativePath));
    return true;
}

bool SevenZipWriter::finish() {
    if (!handle_)
        return fail(QStringLiteral("no archive was started"));
    // The archive file is complete only when close succeeds; otherwise publish() discards the
    // partial file.
    if (archive_write_close(handle_.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot finish the archive"));
    return true;
}
