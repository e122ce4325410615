#pragma once

#include "platform/path_syntax.h"

#include <QString>
#include <QtGlobal>

#include <functional>

/// Asks for the bytes free to this user on the file system of an absolute
/// path (of a drive root "X:\" under Windows syntax); false when it cannot
/// tell. platform::availableBytes in the program; tests hand in their own to
/// steer the free-space check.
using FreeSpaceQuery = std::function<bool(const QString &path, quint64 *bytes)>;

/// Answers of validateInstallPath.
enum InstallPathCode {
    InstallPathValid = 0,
    InstallPathNoDisk = 1,       ///< relative, or its file system cannot be queried
    InstallPathBadCharacter = 2, ///< holds one of / : * ? " < > | after the root
    InstallPathEmptyName = 3,    ///< an empty folder name between two separators
};

/// Checks an install folder typed by the user. Surrounding spaces are ignored;
/// the path must then start with a root and that root's file system must answer
/// `query`; the text after the root must not hold a forbidden character; and no
/// folder name before the last separator may be empty (so "a//b" fails while a
/// trailing separator and a name of only spaces pass). Returns an
/// InstallPathCode. Any thread.
///
/// Posix syntax: the root is the leading "/", and `query` is asked for the
/// whole trimmed path. Windows syntax: every "/" counts as "\" first; the root
/// is the first three characters, which must be a drive root "X:\", and
/// `query` is asked for that root alone.
int validateInstallPath(const QString &path, const FreeSpaceQuery &query,
                        platform::PathSyntax syntax = platform::nativePathSyntax());

/// The MiB free to this user for `path` as typed (no trimming, no separator
/// change), as `query` reports them: for the whole path under Posix syntax, for
/// its first three characters (the drive root) under Windows syntax. 0 when the
/// query fails. Any thread.
double freeMegabytes(const QString &path, const FreeSpaceQuery &query,
                     platform::PathSyntax syntax = platform::nativePathSyntax());

/// Least free space an install needs, in MiB.
constexpr double kRequiredFreeMegabytes = 500.0;

/// The folder an install goes into by default: "wrenkit" in the user's
/// application-data folder, with native separators. Any thread.
QString defaultInstallPath();

/// Where the folder picker starts for the path box's `text`: the text with "/"
/// separators, less a trailing "/wrenkit" (the suffix an earlier pick added),
/// in the separators of `syntax`. Any thread.
QString browseStartFolder(const QString &text, platform::PathSyntax syntax = platform::nativePathSyntax());

/// The path box's text after the picker chose `folder`: a "wrenkit" folder
/// inside it, the path cleaned (repeated separators, "." and ".." resolved) and
/// in the separators of `syntax`, so the install never spills into the chosen
/// folder itself. Any thread.
QString folderWithSuffix(const QString &folder, platform::PathSyntax syntax = platform::nativePathSyntax());

/// The folder the worker installs into for the path box's `text` once it passed
/// validateInstallPath: the surrounding spaces dropped (which the check ignored
/// too) and the path cleaned, in the separators of `syntax`. Any thread.
QString installRootFromText(const QString &text, platform::PathSyntax syntax = platform::nativePathSyntax());
