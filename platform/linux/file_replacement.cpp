#include "platform/file_replacement.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// A name taken by a file an interrupted run left behind is passed over.
constexpr int kNameAttempts = 16;
// Room for the marks around the target's name within a file name's 255 bytes.
constexpr int kMaxNameCharacters = 200;

/// A hidden name beside `target` that no archive entry is likely to use.
QString newFileName(const QFileInfo &target) {
    const QString name = QStringLiteral(".%1.%2.new")
                             .arg(target.fileName().left(kMaxNameCharacters))
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return QDir(target.absolutePath()).filePath(name);
}

} // namespace

FileReplacement::~FileReplacement() {
    discard();
}

FileReplacement::Begin FileReplacement::begin(const QString &target) {
    discard();
    target_ = target;
    error_.clear();
    const QFileInfo info(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file_.setFileName(newFileName(info));
        // NewOnly: never a file that is already there, never through a link.
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return Begin::Ready;
        if (!QFileInfo(file_.fileName()).isSymLink() && !QFileInfo::exists(file_.fileName()))
            break;
    }
    error_ = QStringLiteral("cannot create \"%1\": %2").arg(target, file_.errorString());
    file_.setFileName(QString());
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
    // rename() swaps the name in one step: the name always shows a whole file,
    // and the old one lives on for whoever still holds it.
    if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                    QFile::encodeName(target_).constData()) != 0) {
        error_ = QStringLiteral("cannot put \"%1\" in place: %2").arg(target_, qt_error_string(errno));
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
    QFile::remove(file_.fileName());
    file_.setFileName(QString());
}

} // namespace platform
