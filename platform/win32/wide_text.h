#pragma once

#include <QDir>
#include <QString>

#include <string>

namespace platform::win32 {

/// `path` with backslash separators as the wide text the W functions take.
inline std::wstring nativePath(const QString &path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

/// Wide text from a W function as a QString, stopping at the first NUL.
inline QString fromWide(const wchar_t *text) {
    return text ? QString::fromWCharArray(text) : QString();
}

/// A path from a W function with "/" separators, as the rest of the program writes paths.
inline QString fromNativePath(const wchar_t *path) {
    return QDir::fromNativeSeparators(fromWide(path));
}

} // namespace platform::win32
