#include "stat/statistics_sender.h"

#include "net/curl_easy.h"
#include "net/http_request.h"
#include "net/shared_proxy.h"
#include "platform/immediate_exit.h"
#include "stat/run_exit_code.h"

#include <QBuffer>
#include <QUrl>

#include <chrono>

namespace {

constexpr std::chrono::seconds kShutdownWait(10);

} // namespace

StatisticsSender &StatisticsSender::instance() {
    static StatisticsSender sender;
    return sender;
}

StatisticsSender::StatisticsSender() {
    // Process-wide services the thread relies on are brought up before the
    // sender is complete, so they are torn down after it at exit and the last
    // requests still find them alive.
    ensureCurlGlobalInit();
    sharedProxy();
    thread_ = std::thread([this] { run(); });
}

StatisticsSender::~StatisticsSender() {
    std::unique_lock<std::mutex> lock(mutex_);
    quit_ = true;
    wake_.notify_one();
    if (!finished_.wait_for(lock, kShutdownWait, [this] { return done_; })) {
        // A request still hangs. Statistics must not hold a finished run any
        // longer, nor change its outcome: leave with the run's own exit code.
        platform::exitProcessImmediately(runExitCode());
    }
    lock.unlock();
    thread_.join();
}

void StatisticsSender::enqueue(const QString &url) {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(url);
    wake_.notify_one();
}

void StatisticsSender::run() {
    for (;;) {
        bool quitting = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            quitting = quit_;
        }
        drain();
        if (quitting) {
            drain(); // whatever was queued while the previous batch went out
            break;
        }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    finished_.notify_all();
}

void StatisticsSender::drain() {
    std::deque<QString> batch;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (const QString &url : batch)
        send(url);
}

void StatisticsSender::send(const QString &url) {
    // Lenient parsing percent-encodes whatever may not stand in a URL (UTF-8 for
    // non-ASCII), so the wire form is valid whatever the event carried.
    const QUrl parsed(url, QUrl::TolerantMode);
    QByteArray body;
    QBuffer sink(&body);
    sink.open(QIODevice::WriteOnly);
    HttpRequest request(parsed, &sink, AutoProxy, QString());
    request.perform(); // the collector's answer, or its absence, changes nothing
}
