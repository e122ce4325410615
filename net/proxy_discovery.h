#pragma once

#include <QString>
#include <QUrl>

/// The proxy the user's settings name for `url`, as libcurl proxy text such as
/// "http://host:port"; empty for a direct connection or when nothing can be
/// found. May block while a configuration script is fetched. Any thread.
QString discoverProxy(const QUrl &url);

/// Rewrites a Windows-style proxy list ("host:port", "http=host:port",
/// "http=http://host:port", "DIRECT", entries separated by ";") entry by entry
/// into libcurl's form ("DIRECT" becomes empty, "scheme=host" becomes
/// "scheme://host", "scheme=scheme://host" becomes "scheme://host"). Pure.
QString normalizeProxyList(const QString &list);
