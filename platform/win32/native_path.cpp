/*
 * Converts a Qt path to std::filesystem through its native wide-text form.
 */
#include "platform/native_path.h"

#include "platform/win32/wide_text.h"

namespace platform {

std::filesystem::path nativeFilesystemPath(const QString &path) {
    return std::filesystem::path(win32::nativePath(path));
}

} // namespace platform
