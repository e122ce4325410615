#include "platform/file_replacement.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// Room for the marks around the target's name within a file name's 255 bytes.
constexpr int kMaxNameCharacters = 200;

/// The hidden name beside `target` that its new contents take until they are
/// committed; the suffix keeps it apart from names products ship. One fixed
/// name per target: a run killed half-way leaves at most
/// one such file, and the next run that writes the target takes it over.
QString newFileName(const QFileInfo &target) {
    const QString name = QStringLiteral(".%1.wrenkit-new").arg(target.fileName().left(kMaxNameCharacters));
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
    file_.setFileName(newFileName(QFileInfo(target)));
    // What an interrupted run left under this name goes first (a link is
    // removed, never followed); NewOnly then refuses anything that appears in
    // between.
    QFile::remove(file_.fileName());
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return Begin::Ready;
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
