/*
 * Turns a QString path into std::filesystem::path using Qt's file-name encoding.
 */
#include "platform/native_path.h"

#include <QFile>

namespace platform {

std::filesystem::path nativeFilesystemPath(const QString &path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace platform
