#include "net/connectivity_probe.h"

#include "net/proxy_discovery.h"

#include <QBuffer>

namespace {
// The test file is a few dozen bytes; a route that answers with much more is
// not delivering it, and reading on would only delay the verdict.
constexpr qint64 kProbeBodyLimit = 64 * 1024;
} // namespace

std::atomic<int> &runningProbeCounter() {
    static std::atomic<int> counter{0};
    return counter;
}

void runProbe(std::shared_ptr<ConnectivityProbe> probe) {
    bool ok = false;
    if (probe->mode == AutoProxy)
        probe->proxy = discoverProxy(QUrl(probe->url));
    if (probe->mode != AutoProxy || !probe->proxy.isEmpty()) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        HttpRequest request(QUrl(probe->url), &buffer, probe->mode, probe->proxy, probe->policy);
        request.setBodyLimit(kProbeBodyLimit);
        ok = request.perform().ok() &&
             (probe->expectedDigest.isEmpty() || request.bodyDigest() == probe->expectedDigest);
    }
    {
        std::lock_guard<std::mutex> guard(probe->completions->mutex);
        probe->result = ok;
        probe->completions->finished.push_back(probe->index);
    }
    probe->completions->signal.notify_all();
    probe.reset();
    runningProbeCounter().fetch_sub(1);
}
