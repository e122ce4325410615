/*
 * Runs the connectivity check behind checkConnective. It builds an AutoProxy probe and a NoProxy
 * probe that share one completion queue, starts each on a detached thread, and waits on the queue
 * until a probe succeeds, both have failed, or the deadline passes. The route of the first
 * successful probe is stored through setSharedProxy: the discovered proxy for AutoProxy, an empty
 * text for direct. A "testUrl" debug setting replaces the built-in test address.
 */
#include "net/connectivity_check.h"

#include "base/debug_settings.h"
#include "net/connectivity_probe.h"
#include "net/shared_proxy.h"
#include "platform/module_start.h"
#include "wrenkit.h"
#include "wrenkit_config.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

QUrl connectivityTestUrl() {
    const QString developerUrl = debugSetting(QStringLiteral("testUrl"));
    return QUrl(developerUrl.isEmpty() ? QStringLiteral(WRENKIT_TEST_URL) : developerUrl);
}

QByteArray connectivityTestDigest() {
    return QByteArray::fromHex("c2196de8ba412c60c22ab491af7b1409");
}

int runningConnectivityProbes() {
    return runningProbeCounter().load();
}

int checkConnectivity(const QUrl &testUrl, const QByteArray &expectedDigest, int deadlineMilliseconds,
                      const TransferPolicy &policy) {
    auto completions = std::make_shared<ProbeCompletions>();
    std::vector<std::shared_ptr<ConnectivityProbe>> probes;
    for (ProxyMode mode : {AutoProxy, NoProxy}) {
        auto probe = std::make_shared<ConnectivityProbe>();
        probe->url = testUrl.toString();
        probe->mode = mode;
        probe->expectedDigest = expectedDigest;
        probe->policy = policy;
        probe->index = static_cast<int>(probes.size());
        probe->completions = completions;
        probes.push_back(probe);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    for (const auto &probe : probes) {
        // The counter is raised before the thread starts, so runningConnectivityProbes also counts
        // a probe that has not begun running yet.
        runningProbeCounter().fetch_add(1);
        // Detached on purpose: the check answers with the first route that
        // works and must not wait for the other one, which may still be
        // connecting; the probe holds its own reference and ends by itself.
        std::thread(runProbe, probe).detach();
    }

    int result = -1;
    size_t pending = probes.size();
    std::unique_lock<std::mutex> guard(completions->mutex);
    // The loop ends at the first success, once every probe has reported, or at the deadline; a
    // failed probe only lowers pending. A probe that reports after the return still reaches
    // completions through its own reference.
    while (result == -1 && pending > 0) {
        // A route that never answers must not hold the caller forever.
        if (!completions->signal.wait_until(guard, deadline, [&] { return !completions->finished.empty(); }))
            break;
        const int index = completions->finished.front();
        completions->finished.pop_front();
        --pending;
        const ConnectivityProbe &probe = *probes[static_cast<size_t>(index)];
        if (probe.result) {
            setSharedProxy(probe.mode == AutoProxy ? probe.proxy : QString());
            result = probe.mode;
        }
    }
    return result;
}

extern "C" WRENKIT_EXPORT int WRENKIT_CALL checkConnective(void) {
    platform::ensureModuleStarted();
    return checkConnectivity(connectivityTestUrl(), connectivityTestDigest());
}
