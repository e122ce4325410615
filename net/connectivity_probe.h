#pragma once

#include "net/http_request.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

/// Where probe threads report that they ended; shared by one check and its probes.
struct ProbeCompletions {
    std::mutex mutex;
    std::condition_variable signal;
    std::deque<int> finished; ///< indexes of ended probes, in the order they ended
};

/// One route of a connectivity check. Reference counted (std::shared_ptr): the
/// check and the probe thread each hold one reference and drop it in either order.
struct ConnectivityProbe {
    QString url;
    ProxyMode mode = NoProxy;  ///< AutoProxy for the proxy route, NoProxy for the direct one
    QString proxy;             ///< the discovered proxy (proxy route only)
    QByteArray expectedDigest; ///< the body's MD5 must equal it when not empty
    TransferPolicy policy;
    bool result = false; ///< written by the probe thread before it reports
    int index = 0;       ///< position reported to `completions`
    std::shared_ptr<ProbeCompletions> completions;
};

/// How many probe threads are running; raised before a probe starts, lowered
/// as the very last thing it does.
std::atomic<int> &runningProbeCounter();

/// Thread body of one probe: discovers the proxy (proxy route; none found fails
/// at once), fetches the URL and sets `result`, then reports its index.
void runProbe(std::shared_ptr<ConnectivityProbe> probe);
