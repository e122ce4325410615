/*
 * Test listener that stores each onProgress call as a Line under one mutex and ignores the start
 * and finish callbacks, so a test thread can read what other threads posted.
 */
#pragma once

#include "base/progress_listener.h"

#include <QString>

#include <mutex>
#include <vector>

/// Keeps every progress line it is given, from any thread.
class RecordingListener final : public ProgressListener {
  public:
    struct Line {
        int stage;
        int code;
        QString text;
        float fraction;
    };

    void onProgress(int stage, int code, const QString &text, float fraction) override {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back({stage, code, text, fraction});
    }
    void onStarted() override {}
    void onDownloadFinished(int, bool) override {}
    void onInstallFinished(int, bool) override {}

    // Returns a copy taken under the lock, so the caller can iterate while other threads keep
    // appending.
    std::vector<Line> lines() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    size_t count() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};
