#include "package/entry_file_writer.h"

#include "platform/file_access.h"

#include <QFileInfo>

namespace {

// A file held by a running program may refuse to move for a moment; the rename
// is tried this many times in a row before the entry is given up.
constexpr int kMoveAsideAttempts = 10;

constexpr QIODevice::OpenMode kWriteMode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;

} // namespace

QString doubledSuffixPath(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    return path + (suffix.isEmpty() ? name : suffix);
}

EntryFileWriter::EntryFileWriter(qint64 declaredSize, qint64 *budget)
    : declaredSize_(declaredSize), budget_(budget) {}

EntryFileWriter::~EntryFileWriter() {
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

EntryFileWriter::Open EntryFileWriter::opened() {
    ownsTarget_ = true;
    return Open::Ready;
}

EntryFileWriter::Open EntryFileWriter::open(const QString &path) {
    file_.setFileName(path);
    if (file_.open(kWriteMode))
        return opened();
    const QString firstError = file_.errorString();
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink()) {
        error_ = QStringLiteral("cannot create \"%1\": %2").arg(path, firstError);
        return Open::Failed;
    }

    // Something holds the old file. Its name can usually still be freed by moving
    // it aside; the holder keeps using it under the new name. A file an earlier
    // run moved there is replaced: nothing refers to it by name.
    const QString aside = doubledSuffixPath(path);
    for (int attempt = 0; attempt < kMoveAsideAttempts; ++attempt) {
        if (platform::moveReplacing(path, aside))
            break;
    }
    if (file_.open(kWriteMode))
        return opened();
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        error_ = QStringLiteral("\"%1\" is locked and cannot be moved aside: %2").arg(path, firstError);
        return Open::Skipped;
    }
    error_ = QStringLiteral("cannot create \"%1\": %2").arg(path, file_.errorString());
    return Open::Failed;
}

bool EntryFileWriter::write(qint64 offset, const char *data, qint64 size) {
    if (!file_.isOpen())
        return failAndRemove(QStringLiteral("the target is not open"));
    if (offset < written_ || size < 0)
        return failAndRemove(QStringLiteral("data block at %1 overlaps data already written").arg(offset));
    if (declaredSize_ >= 0 && (offset > declaredSize_ || size > declaredSize_ - offset))
        return failAndRemove(
            QStringLiteral("data runs past the declared size of %1 bytes").arg(declaredSize_));
    // A gap before the block counts against the budget too: it becomes file size.
    const qint64 grows = offset + size - written_;
    if (grows > *budget_)
        return failAndRemove(QStringLiteral("the archive unpacks to more than the allowed size"));
    if (offset != file_.pos() && !file_.seek(offset))
        return failAndRemove(QStringLiteral("cannot seek: %1").arg(file_.errorString()));
    if (size > 0 && file_.write(data, size) != size)
        return failAndRemove(QStringLiteral("cannot write: %1").arg(file_.errorString()));
    *budget_ -= grows;
    written_ = offset + size;
    return true;
}

bool EntryFileWriter::finish(bool executable) {
    if (!file_.isOpen())
        return failAndRemove(QStringLiteral("the target is not open"));
    if (declaredSize_ >= 0 && written_ != declaredSize_)
        return failAndRemove(
            QStringLiteral("data ends at %1 of %2 declared bytes").arg(written_).arg(declaredSize_));
    if (!file_.flush())
        return failAndRemove(QStringLiteral("cannot write: %1").arg(file_.errorString()));
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        return failAndRemove(QStringLiteral("cannot close: %1").arg(file_.errorString()));

    QFileDevice::Permissions permissions = file_.permissions();
    const QFileDevice::Permissions execute =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (executable) {
        // Executable by whoever may read it, as an installed program should be.
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (permissions & QFileDevice::ReadGroup)
            permissions |= QFileDevice::ExeGroup;
        if (permissions & QFileDevice::ReadOther)
            permissions |= QFileDevice::ExeOther;
    } else {
        permissions &= ~execute;
    }
    if (permissions != file_.permissions() && !file_.setPermissions(permissions))
        return failAndRemove(QStringLiteral("cannot set the permissions of \"%1\"").arg(file_.fileName()));
    return true;
}

bool EntryFileWriter::failAndRemove(const QString &why) {
    error_ = QStringLiteral("\"%1\": %2").arg(file_.fileName(), why);
    if (file_.isOpen())
        file_.close();
    // A half-written file must not pass for an installed one. Only a file this
    // writer created or truncated is removed, never one it left alone.
    if (ownsTarget_)
        file_.remove();
    ownsTarget_ = false;
    return false;
}
