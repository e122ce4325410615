#include "platform/free_space.h"

#include "platform/win32/wide_text.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace platform {

bool availableBytes(const QString &path, quint64 *bytes) {
    if (QDir::isRelativePath(path))
        return false;
    // The folder to install into usually does not exist yet; its volume is the
    // one of the deepest folder above it that does (which also follows a folder
    // mounted into another volume).
    QString candidate = QDir::cleanPath(path);
    for (;;) {
        if (QFileInfo::exists(candidate)) {
            std::wstring native = win32::nativePath(candidate);
            if (native.back() != L'\\')
                native += L'\\';
            // The first value honours the user's quota, unlike the volume's total free count.
            ULARGE_INTEGER availableToCaller{};
            if (!GetDiskFreeSpaceExW(native.c_str(), &availableToCaller, nullptr, nullptr))
                return false;
            *bytes = availableToCaller.QuadPart;
            return true;
        }
        const QString parent = QFileInfo(candidate).path();
        if (parent == candidate || parent.isEmpty() || parent == QLatin1String("."))
            return false;
        candidate = parent;
    }
}

} // namespace platform
