#include "net/proxy_discovery.h"

#include "platform/system_proxy.h"

#include <QStringList>

QString discoverProxy(const QUrl &url) {
    return normalizeProxyList(platform::systemProxyList(url));
}

QString normalizeProxyList(const QString &list) {
    if (list.isEmpty())
        return QString();
    QStringList entries = list.split(QLatin1Char(';'));
    for (QString &entry : entries) {
        if (entry == QLatin1String("DIRECT")) {
            entry.clear();
        } else if (!entry.contains(QLatin1Char('='))) {
            // a plain host and port stays as it is
        } else if (!entry.contains(QLatin1String("://"))) {
            entry.replace(QLatin1Char('='), QLatin1String("://"));
        } else {
            entry = entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
        }
    }
    return entries.join(QLatin1Char(';'));
}
