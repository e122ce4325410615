#include "package/progress_record.h"

#include "platform/clock.h"

#include <chrono>

ProgressRecord::ProgressRecord(qint64 total, ProgressListener *listener)
    : total(total), startMilliseconds(platform::monotonicMilliseconds()), listener(listener) {}

void ProgressRecord::raiseStop() {
    stop.fetch_add(1);
    // Taking the wake lock orders the increment before the reporter's check,
    // so the notification cannot fall between its check and its wait.
    std::lock_guard<std::mutex> guard(wakeLock);
    wake.notify_all();
}

bool ProgressRecord::waitForStop(int milliseconds) {
    std::unique_lock<std::mutex> guard(wakeLock);
    return wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stop.load() != 0; });
}
