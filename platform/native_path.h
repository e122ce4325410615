#pragma once

#include <QString>

#include <filesystem>

namespace platform {

/// `path` as the standard library's file functions take it without loss: the
/// file-name bytes on Linux, wide text with backslashes on Windows (a narrow
/// path there goes through the 8-bit code page and loses every character
/// outside it). An empty path gives an empty one. Any thread.
std::filesystem::path nativeFilesystemPath(const QString &path);

} // namespace platform
