#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

/// The proxy the user's settings name for `url` (environment variables, desktop
/// settings, WPAD or a configuration script, through libproxy), as a libcurl
/// proxy text such as "http://host:port"; empty for a direct connection or when
/// nothing can be found. May block while a configuration script is fetched. Any thread.
QString discoverProxy(const QUrl &url);

/// libproxy's ordered answer for `url`: proxies to try in turn, each
/// "scheme://[user:password@]host:port" or "direct://" for none; empty when
/// libproxy fails. Blocks like discoverProxy. Any thread.
QStringList proxyForUrl(const QUrl &url);

/// Rewrites a Windows-style proxy list ("host:port", "http=host:port",
/// "http=http://host:port", "DIRECT", entries separated by ";") entry by entry
/// into libcurl's form ("DIRECT" becomes empty, "scheme=host" becomes
/// "scheme://host", "scheme=scheme://host" becomes "scheme://host"). Pure.
QString normalizeProxyList(const QString &list);
