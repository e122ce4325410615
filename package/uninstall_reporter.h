#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class ProgressListener;

/// What the uninstall step and its reporter share. `stop` is 0 while the work
/// runs, 1 once the step asked the reporter to end, 2 when the reporter
/// acknowledged (it never posts after that).
struct UninstallProgress {
    explicit UninstallProgress(ProgressListener *listener) : listener(listener) {}
    ProgressListener *const listener;
    std::atomic<int> stop{0};
    std::mutex wakeLock;
    std::condition_variable wake;
};

/// Body of the uninstall reporter: while stop is 0, adds 0.001 to the fraction
/// and posts stage 4, code 0, "rc_str_uninstalling", then sleeps 200 ms (woken
/// early by a stop). Acknowledges by raising stop once more. Does not own `progress`.
void runUninstallReporter(UninstallProgress *progress);

/// Runs the uninstall reporter for the lifetime of the object (the uninstall step's frame).
class UninstallReporter {
  public:
    explicit UninstallReporter(ProgressListener *listener);
    /// Calls finish().
    ~UninstallReporter();
    UninstallReporter(const UninstallReporter &) = delete;
    UninstallReporter &operator=(const UninstallReporter &) = delete;

    /// Asks the reporter to stop and returns only after it acknowledged; no post
    /// follows. Blocks for at most one reporting interval. Idempotent.
    void finish();

  private:
    UninstallProgress progress_;
    std::thread thread_;
};
