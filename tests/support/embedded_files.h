#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace testsupport {

/// Adds `files` (resource name such as "res/package/demo/demo_1.1.4.7z" -> bytes)
/// to the program's embedded resources at run time, as if they had been compiled
/// in: Qt's rcc tool packs them into a binary resource that is registered for the
/// rest of the process. The program indexes its resources on the first
/// loadResource() of a process, so call this before anything loads a resource.
/// False, with `error` set, when rcc fails or registration is refused.
bool embedFiles(const std::map<QString, QByteArray> &files, QString *error = nullptr);

/// Packs `files` (resource name -> bytes) with Qt's rcc tool into the binary
/// resource file `rccPath`, for a child process to register. False, with
/// `error` set, when rcc fails.
bool writeResourceFile(const std::map<QString, QByteArray> &files, const QString &rccPath,
                       QString *error = nullptr);

} // namespace testsupport
