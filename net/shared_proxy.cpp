#include "net/shared_proxy.h"

#include <mutex>

namespace {

struct SharedProxyState {
    std::mutex mutex;
    QString proxy;
};

SharedProxyState &state() {
    static SharedProxyState instance;
    return instance;
}

} // namespace

QString sharedProxy() {
    SharedProxyState &s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.proxy;
}

void setSharedProxy(const QString &proxy) {
    SharedProxyState &s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.proxy = proxy;
}
