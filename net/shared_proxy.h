#pragma once

#include <QString>

/// The proxy through which the connectivity check reached the download server,
/// empty for none. Process-wide; empty until a check succeeds through a proxy.
/// Any thread.
QString sharedProxy();

/// Replaces the process-wide proxy; the connectivity check calls it on the
/// checking thread when a probe wins. Requests constructed later use it. Any thread.
void setSharedProxy(const QString &proxy);
