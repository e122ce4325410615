#pragma once

#include <QString>

namespace platform {

/// The rules a system applies to paths and file names: which characters
/// separate folders, what an absolute path starts with, which names a file may
/// not take. Rules that differ between systems take the syntax as a parameter,
/// so that both sets can be checked on either system.
enum class PathSyntax {
    Posix,   ///< "/" separates; absolute paths start with "/"; any name but "." and ".."
    Windows, ///< "\\" (and "/") separate; absolute paths start with a drive root "X:\\"
};

/// The syntax of the system the program runs on. Any thread.
PathSyntax nativePathSyntax();

/// Length of the root that `path`, written with "/" separators as Qt writes
/// paths, starts with; 0 when it is relative. The root keeps its trailing "/"
/// where it has one, so that it names a folder by itself: "/" (1) under Posix
/// syntax; under Windows syntax a drive root "C:/" (3), a share
/// "//server/share/" (up to its "/", or the whole text when nothing follows the
/// share) or "/", the current drive's root (1). "C:" alone and "C:name" are
/// relative: they name the drive's current folder. Any thread.
int pathRootLength(const QString &path, PathSyntax syntax = nativePathSyntax());

} // namespace platform
