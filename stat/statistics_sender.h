#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

/// The process-wide queue of statistics requests and the one thread that sends
/// them, oldest first, ignoring every answer. At process exit it sends what is
/// still queued, waiting at most 10 seconds; a request still hanging then ends
/// the process at once with the run's exit code (setRunExitCode).
class StatisticsSender {
  public:
    /// The sender, created with its thread on first call (thread-safe).
    static StatisticsSender &instance();

    /// Queues the request text `url` and wakes the thread. Any thread; holds a
    /// lock only for the append, never waits for the network.
    void enqueue(const QString &url);

    ~StatisticsSender();
    StatisticsSender(const StatisticsSender &) = delete;
    StatisticsSender &operator=(const StatisticsSender &) = delete;

  private:
    StatisticsSender();
    void run();
    /// Takes the whole queue under the lock and sends it outside the lock.
    void drain();
    static void send(const QString &url);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<QString> queue_;
    bool quit_ = false;
    bool done_ = false;
    std::thread thread_;
};
