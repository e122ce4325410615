#include "platform/system_proxy.h"

#include <proxy.h>

#include <memory>

namespace platform {

namespace {

struct ProxyFactoryDeleter {
    void operator()(pxProxyFactory *factory) const { px_proxy_factory_free(factory); }
};

struct ProxyListDeleter {
    void operator()(char **proxies) const { px_proxy_factory_free_proxies(proxies); }
};

} // namespace

QString systemProxyList(const QUrl &url) {
    // A fresh factory per question: the settings (environment, desktop) are
    // read anew, and a check runs rarely enough that the cost does not matter.
    std::unique_ptr<pxProxyFactory, ProxyFactoryDeleter> factory(px_proxy_factory_new());
    if (!factory)
        return QString();
    const QByteArray text = url.toString().toUtf8();
    std::unique_ptr<char *, ProxyListDeleter> proxies(
        px_proxy_factory_get_proxies(factory.get(), text.constData()));
    if (!proxies || !proxies.get()[0])
        return QString();
    // libcurl takes a single proxy, so the settings' first choice is it.
    const QString first = QString::fromUtf8(proxies.get()[0]);
    if (first.startsWith(QLatin1String("direct://"), Qt::CaseInsensitive))
        return QString();
    return first;
}

} // namespace platform
