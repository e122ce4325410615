#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

class ProgressListener;

/// What a transfer phase and its reporter thread share. The phase creates it
/// (std::make_shared), sets `name` under `lock` before each package, writes
/// through a CountingFile bound to `done`, and calls raiseStop() when it is
/// done; a failure line is posted under `lock` before raiseStop(), so no
/// progress line can follow it.
struct ProgressRecord {
    /// `total` is the expected byte count (0 when unknown); `listener` is not owned.
    ProgressRecord(qint64 total, ProgressListener *listener);

    /// Guards `name` and the reporter's decision to post.
    std::mutex lock;
    const qint64 total;
    /// Bytes written so far; only ever increased by atomic addition.
    std::atomic<qint64> done{0};
    /// Monotonic milliseconds when the record was made.
    const qint64 startMilliseconds;
    ProgressListener *const listener;
    /// The package being worked on; guarded by `lock`.
    QString name;

    /// Ends the reporting: atomic increment of the stop count, then wakes the
    /// reporter. May be called with or without `lock` held, more than once. Any thread.
    void raiseStop();
    /// True once raiseStop() was called. Any thread.
    bool stopped() const { return stop.load() != 0; }
    /// Sleeps up to `milliseconds`, returning early (true) when stop is raised. Reporter thread.
    bool waitForStop(int milliseconds);

  private:
    std::atomic<int> stop{0};
    std::mutex wakeLock;
    std::condition_variable wake;
};
