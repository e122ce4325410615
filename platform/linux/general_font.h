#pragma once

#include <QFont>

namespace platform {

/// The system's general user-interface font at 10 points. Needs a GUI
/// application object; UI thread.
QFont generalFont();

} // namespace platform
