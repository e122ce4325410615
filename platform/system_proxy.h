#pragma once

#include <QString>
#include <QUrl>

namespace platform {

/// The proxy the user's settings name for `url`, in the notation of Windows
/// proxy lists ("host:port", "http=host:port", entries separated by ";"); a
/// proxy given as a URL ("http://host:port") stands as it is. Empty for a
/// direct connection or when the settings cannot be read. Follows whatever the
/// system offers: environment and desktop settings, automatic detection, a
/// configuration script. May block while a script is fetched (each step is
/// bounded by time-outs of a few seconds). Any thread.
QString systemProxyList(const QUrl &url);

} // namespace platform
