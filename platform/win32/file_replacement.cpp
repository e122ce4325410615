#include "platform/file_replacement.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <QFileInfo>

namespace platform {

namespace {

// A file in use stays in use between two tries a moment apart; more tries only
// ride out a virus scanner or an indexer that opened the file for a glance.
constexpr int kMoveAttempts = 10;

/// Where an old file that cannot be opened goes: its name with its suffix
/// appended once more ("x.dll" becomes "x.dlldll"). Empty when the name has no
/// suffix, as the rule then names the file itself.
QString movedAsideName(const QString &target) {
    const QString suffix = QFileInfo(target).suffix();
    return suffix.isEmpty() ? QString() : target + suffix;
}

/// Renames `from` to `to`, replacing a file of that name. A program that loaded
/// the old file as a library or started it keeps running: the system lets a
/// file in use be renamed, never opened for writing.
bool moveAside(const QString &from, const QString &to) {
    const std::wstring source = win32::nativePath(from);
    const std::wstring target = win32::nativePath(to);
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
    }
    return false;
}

} // namespace

FileReplacement::~FileReplacement() {
    discard();
}

FileReplacement::Begin FileReplacement::begin(const QString &target) {
    discard();
    target_ = target;
    error_.clear();
    const QFileInfo old(target);
    if (old.isDir()) {
        error_ = QStringLiteral("cannot write \"%1\": it is a folder").arg(target);
        return Begin::Failed;
    }
    // The target is written in place: a file in use refuses to be opened for
    // writing, so nobody who holds it sees its contents change.
    file_.setFileName(target);
    if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Begin::Ready;
    const QString openError = file_.errorString();
    file_.setFileName(QString());
    if (!old.exists()) {
        error_ = QStringLiteral("cannot create \"%1\": %2").arg(target, openError);
        return Begin::Failed;
    }

    const QString aside = movedAsideName(target);
    if (aside.isEmpty() || !moveAside(target, aside)) {
        error_ = QStringLiteral("\"%1\" is in use and cannot be moved aside: %2").arg(target, openError);
        return Begin::Skipped;
    }
    file_.setFileName(target);
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return Begin::Ready;
    const QString createError = file_.errorString();
    file_.setFileName(QString());
    // The old file goes back under its name, so the target does not vanish
    // for want of a new one; only when that fails too is the target missing.
    if (moveAside(aside, target)) {
        error_ = QStringLiteral("cannot create \"%1\" anew: %2").arg(target, createError);
        return Begin::Skipped;
    }
    error_ = QStringLiteral("cannot create \"%1\" anew (the old file is \"%2\"): %3")
                 .arg(target, aside, createError);
    return Begin::Failed;
}

bool FileReplacement::commit() {
    if (!file_.isOpen()) {
        error_ = QStringLiteral("\"%1\": nothing to put in place").arg(target_);
        return false;
    }
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
        error_ = QStringLiteral("cannot close: %1").arg(file_.errorString());
        discard();
        return false;
    }
    file_.setFileName(QString());
    return true;
}

void FileReplacement::discard() {
    if (file_.fileName().isEmpty())
        return;
    if (file_.isOpen())
        file_.close();
    // The old contents went with the truncation; a half-written file must not
    // pass for a whole one.
    QFile::remove(file_.fileName());
    file_.setFileName(QString());
}

} // namespace platform
