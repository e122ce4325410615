#include "package/ordered_jobs.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

enum class JobState { Waiting, Running, Succeeded, Failed };

/// What the workers and the calling thread share, under one mutex.
class JobBoard {
  public:
    JobBoard(int count, const OrderedJob &job)
        : job_(job), states_(static_cast<std::size_t>(count), JobState::Waiting),
          stops_(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(count))),
          firstFailure_(count) {}

    /// A worker's life: takes the next job until none is left or one failed.
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            const int index = next_;
            if (index >= count() || index > firstFailure_)
                return;
            ++next_;
            state(index) = JobState::Running;
            lock.unlock();
            const bool succeeded = job_(index, stops_[static_cast<std::size_t>(index)]);
            lock.lock();
            state(index) = succeeded ? JobState::Succeeded : JobState::Failed;
            if (!succeeded && index < firstFailure_) {
                firstFailure_ = index;
                for (int later = index + 1; later < count(); ++later)
                    stops_[static_cast<std::size_t>(later)] = true;
            }
            changed_.notify_all();
        }
    }

    /// Waits until job `index` has ended; true when it succeeded.
    bool waitFor(int index) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
            const JobState now = state(index);
            return now == JobState::Succeeded || now == JobState::Failed;
        });
        return state(index) == JobState::Succeeded;
    }

    /// The first failed index; only once every worker has returned.
    int firstFailure() const { return firstFailure_ < count() ? firstFailure_ : -1; }

  private:
    int count() const { return static_cast<int>(states_.size()); }
    JobState &state(int index) { return states_[static_cast<std::size_t>(index)]; }

    const OrderedJob &job_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<JobState> states_;
    std::unique_ptr<std::atomic<bool>[]> stops_;
    int next_ = 0;
    int firstFailure_;
};

/// Threads that are joined when the object goes, whichever way the scope ends.
class JoinedThreads {
  public:
    JoinedThreads() = default;
    ~JoinedThreads() {
        for (std::thread &thread : threads_)
            thread.join();
    }
    JoinedThreads(const JoinedThreads &) = delete;
    JoinedThreads &operator=(const JoinedThreads &) = delete;

    /// False when the system gives no further thread.
    template <typename Function> bool start(Function function) {
        try {
            threads_.emplace_back(function);
            return true;
        } catch (const std::system_error &) {
            return false;
        }
    }
    bool empty() const { return threads_.empty(); }

  private:
    std::vector<std::thread> threads_;
};

int runOneAfterAnother(int count, const OrderedJob &job, const std::function<void(int)> &reached) {
    const std::atomic<bool> never(false);
    for (int index = 0; index < count; ++index) {
        reached(index);
        if (!job(index, never))
            return index;
    }
    return -1;
}

} // namespace

int runJobsInOrder(int count, int threads, const OrderedJob &job, const std::function<void(int)> &reached) {
    if (threads <= 1 || count <= 1)
        return runOneAfterAnother(count, job, reached);

    JobBoard board(count, job);
    reached(0);
    {
        JoinedThreads workers;
        const int started = threads < count ? threads : count;
        for (int i = 0; i < started && workers.start([&board] { board.work(); }); ++i) {
        }
        // Without a thread of its own the calling thread does every job.
        if (workers.empty())
            board.work();
        for (int index = 1; index < count; ++index) {
            if (!board.waitFor(index - 1))
                break;
            reached(index);
        }
    }
    return board.firstFailure();
}
