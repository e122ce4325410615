#include "net/proxy_discovery.h"

#include <proxy.h>

#include <memory>

namespace {

struct ProxyFactoryDeleter {
    void operator()(pxProxyFactory *factory) const { px_proxy_factory_free(factory); }
};

struct ProxyListDeleter {
    void operator()(char **proxies) const { px_proxy_factory_free_proxies(proxies); }
};

} // namespace

QStringList proxyForUrl(const QUrl &url) {
    // A fresh factory per question: the settings (environment, desktop) are
    // read anew, and a check runs rarely enough that the cost does not matter.
    std::unique_ptr<pxProxyFactory, ProxyFactoryDeleter> factory(px_proxy_factory_new());
    if (!factory)
        return QStringList();
    const QByteArray text = url.toString().toUtf8();
    std::unique_ptr<char *, ProxyListDeleter> proxies(
        px_proxy_factory_get_proxies(factory.get(), text.constData()));
    QStringList result;
    if (!proxies)
        return result;
    for (char **entry = proxies.get(); *entry; ++entry)
        result << QString::fromUtf8(*entry);
    return result;
}

QString discoverProxy(const QUrl &url) {
    const QStringList proxies = proxyForUrl(url);
    if (proxies.isEmpty())
        return QString();
    // libcurl takes a single proxy, so the first choice of the settings is it.
    const QString first = proxies.first();
    if (first.startsWith(QLatin1String("direct://"), Qt::CaseInsensitive))
        return QString();
    return first;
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
