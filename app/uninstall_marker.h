#pragma once

#include <QString>

// The uninstall marker: key "uninstallver" in the general section of
// "Fenlake/zk/business/corvelservice.ini" below the user's application-data
// folder. An interactive uninstall run leaves its version there for the maker's
// other programs; pressing install takes it away again. This tool never reads it.

/// Path of the marker file.
QString uninstallMarkerPath();

/// Writes "uninstallver" = this tool's version ("1.1.4"), creating the file and
/// its folders as needed. Any thread.
void setUninstallMarker();

/// Removes the key "uninstallver" from the marker file (other keys stay). Any thread.
void clearUninstallMarker();
