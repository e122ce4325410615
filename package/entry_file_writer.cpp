/*
 * Writes one archive entry into a platform::FileReplacement: open() starts the replacement,
 * write() takes the decoder's blocks in rising offset order and checks each against the declared
 * size and the shared archive budget, and finish() checks the total, sets permissions and commits.
 * Every check that fails goes through failAndDiscard(), which records "path: reason" and drops the
 * new data.
 */
#include "package/entry_file_writer.h"

#include "platform/file_mode.h"

#include <QFile>

EntryFileWriter::EntryFileWriter(qint64 declaredSize, qint64 *budget)
    : declaredSize_(declaredSize), budget_(budget) {}

EntryFileWriter::Open EntryFileWriter::open(const QString &path) {
    path_ = path;
    // Skipped and Failed both keep the replacement's own error text; only Ready lets write()
    // proceed.
    switch (replacement_.begin(path)) {
    case platform::FileReplacement::Begin::Ready:
        return Open::Ready;
    case platform::FileReplacement::Begin::Skipped:
        error_ = replacement_.errorString();
        return Open::Skipped;
    case platform::FileReplacement::Begin::Failed:
        break;
    }
    error_ = replacement_.errorString();
    return Open::Failed;
}

bool EntryFileWriter::write(qint64 offset, const char *data, qint64 size) {
    QFile &file = replacement_.file();
    if (!file.isOpen())
        return failAndDiscard(QStringLiteral("the target is not open"));
    // Blocks may leave gaps but never go back: after 100 bytes written, a block at offset 90
    // fails.
    if (offset < written_ || size < 0)
        return failAndDiscard(QStringLiteral("data block at %1 overlaps data already written").arg(offset));
    // A declared size of -1 turns this check off, as it does the one in finish(). The subtraction
    // form keeps offset + size from overflowing.
    if (declaredSize_ >= 0 && (offset > declaredSize_ || size > declaredSize_ - offset))
        return failAndDiscard(
            QStringLiteral("data runs past the declared size of %1 bytes").arg(declaredSize_));
    // A gap before the block counts against the budget too: it becomes file size.
    const qint64 grows = offset + size - written_;
    if (grows > *budget_)
        return failAndDiscard(QStringLiteral("the archive unpacks to more than the allowed size"));
    // A seek is only needed after a gap, when the block does not start where the last one ended.
    if (offset != file.pos() && !file.seek(offset))
        return failAndDiscard(QStringLiteral("cannot seek: %1").arg(file.errorString()));
    if (size > 0 && file.write(data, size) != size)
        return failAndDiscard(QStringLiteral("cannot write: %1").arg(file.errorString()));
    *budget_ -= grows;
    written_ = offset + size;
    return true;
}

bool EntryFileWriter::finish(bool executable) {
    QFile &file = replacement_.file();
    if (!file.isOpen())
        return failAndDiscard(QStringLiteral("the target is not open"));
    if (declaredSize_ >= 0 && written_ != declaredSize_)
        return failAndDiscard(
            QStringLiteral("data ends at %1 of %2 declared bytes").arg(written_).arg(declaredSize_));
    if (!file.flush())
        return failAndDiscard(QStringLiteral("cannot write: %1").arg(file.errorString()));

    if (!platform::setExecutable(file, executable))
        return failAndDiscard(QStringLiteral("cannot set the permissions of \"%1\"").arg(path_));
    // A failed commit records its message with the path but calls no discard() here.
    if (!replacement_.commit()) {
        error_ = QStringLiteral("\"%1\": %2").arg(path_, replacement_.errorString());
        return false;
    }
    return true;
}

bool EntryFileWriter::failAndDiscard(const QString &why) {
    error_ = QStringLiteral("\"%1\": %2").arg(path_, why);
    // A half-written file must not pass for an installed one; the old file,
    // if any, stays as it was.
    replacement_.discard();
    return false;
}
