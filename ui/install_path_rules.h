#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

/// Asks for the bytes free to this user on the file system of an absolute
/// path; false when it cannot tell. platform::availableBytes in the program;
/// tests hand in their own to steer the free-space check.
using FreeSpaceQuery = std::function<bool(const QString &path, quint64 *bytes)>;

/// Answers of validateInstallPath.
enum InstallPathCode {
    InstallPathValid = 0,
    InstallPathNoDisk = 1,       ///< relative, or its file system cannot be queried
    InstallPathBadCharacter = 2, ///< holds one of : * ? " < > | after the leading "/"
    InstallPathEmptyName = 3,    ///< an empty folder name between two "/"
};

/// Checks an install folder typed by the user. Surrounding spaces are ignored;
/// the path must then be absolute and its file system answer `query`; the text
/// after the leading "/" must not hold a forbidden character; and no folder
/// name before the last "/" may be empty (so "a//b" fails while a trailing "/"
/// and a name of only spaces pass). Returns an InstallPathCode. Any thread.
int validateInstallPath(const QString &path, const FreeSpaceQuery &query);

/// The MiB free to this user for `path` exactly as typed (no trimming), as
/// `query` reports them for it; 0 when the query fails. Any thread.
double freeMegabytes(const QString &path, const FreeSpaceQuery &query);

/// Least free space an install needs, in MiB.
constexpr double kRequiredFreeMegabytes = 500.0;

/// The folder an install goes into by default: "wrenkit" in the user's
/// application-data folder, with native separators. Any thread.
QString defaultInstallPath();

/// Where the folder picker starts for the path box's `text`: the text with "/"
/// separators, less a trailing "/wrenkit" (the suffix an earlier pick added),
/// in native separators. Any thread.
QString browseStartFolder(const QString &text);

/// The path box's text after the picker chose `folder`: a "wrenkit" folder
/// inside it, the path cleaned (repeated separators, "." and ".." resolved) and
/// in native separators, so the install never spills into the chosen folder
/// itself. Any thread.
QString folderWithSuffix(const QString &folder);

/// The folder the worker installs into for the path box's `text` once it passed
/// validateInstallPath: the surrounding spaces dropped (which the check ignored
/// too) and the path cleaned. Any thread.
QString installRootFromText(const QString &text);
