#pragma once

#include <QString>

namespace platform {

/// The per-user application-data folder (the XDG data home, e.g.
/// ~/.local/share), created when missing. Empty when it cannot be determined.
/// Does not end with a separator. Any thread.
QString appDataLocation();

/// The user's desktop folder; not created. Empty when unknown. Any thread.
QString desktopLocation();

/// The user's applications-menu folder where desktop entries live
/// (~/.local/share/applications); not created. Empty when unknown. Any thread.
QString applicationsLocation();

/// The folder for temporary files ($TMPDIR, else /tmp). Any thread.
QString tempLocation();

} // namespace platform
