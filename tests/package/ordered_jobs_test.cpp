// Jobs run side by side but told about in order: the reached() calls and the
// failure found must be those of a run one after another, whichever job ends
// first. The jobs here force the awkward orders with flags instead of timing.
#include "package/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// Spins until `flag` is set; the test's timeout catches a job that never comes.
void waitUntil(const std::atomic<bool> &flag) {
    while (!flag.load())
        std::this_thread::yield();
}

/// What a run recorded: the reached() calls and which jobs ran.
struct JobsRun {
    int result = -2;
    std::vector<int> reached;
    std::vector<bool> ran;
};

JobsRun runJobs(int count, int threads, const OrderedJob &job) {
    JobsRun run;
    run.ran.assign(static_cast<std::size_t>(count), false);
    std::mutex mutex;
    const OrderedJob recording = [&](int index, const std::atomic<bool> &stop) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            run.ran[static_cast<std::size_t>(index)] = true;
        }
        return job(index, stop);
    };
    const std::thread::id caller = std::this_thread::get_id();
    run.result = runJobsInOrder(count, threads, recording, [&](int index) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        run.reached.push_back(index);
    });
    return run;
}

TEST(OrderedJobs, EveryJobRunsOnceAndIsReachedInOrder) {
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        const JobsRun run = runJobs(5, threads, [](int, const std::atomic<bool> &) { return true; });
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.reached, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(run.ran, std::vector<bool>(5, true));
    }
    const JobsRun none = runJobs(0, 2, [](int, const std::atomic<bool> &) { return true; });
    EXPECT_EQ(none.result, -1);
    EXPECT_TRUE(none.reached.empty());
}

// Job 1 fails at once while job 0, beside it, is still working: job 0 is not
// stopped and ends as it would have, job 1 is reached after it, and job 2,
// after the failure, never starts.
TEST(OrderedJobs, AFailureLetsEarlierJobsFinishAndStartsNoLaterOne) {
    std::atomic<bool> failed(false);
    std::atomic<bool> earlierWasStopped(false);
    const JobsRun run = runJobs(3, 2, [&](int index, const std::atomic<bool> &stop) {
        if (index == 1) {
            failed = true;
            return false;
        }
        if (index == 0) {
            waitUntil(failed); // only returns when both run at once
            earlierWasStopped = stop.load();
        }
        return true;
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.reached, (std::vector<int>{0, 1}));
    EXPECT_EQ(run.ran, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(earlierWasStopped);
}

// Job 0 fails while job 1 runs: job 1 is told to stop, is never reached, and
// the failure reported is job 0's.
TEST(OrderedJobs, AFailureStopsTheLaterJobsThatRun) {
    std::atomic<bool> laterStarted(false);
    std::atomic<bool> laterSawStop(false);
    const JobsRun run = runJobs(2, 2, [&](int index, const std::atomic<bool> &stop) {
        if (index == 0) {
            waitUntil(laterStarted);
            return false;
        }
        laterStarted = true;
        waitUntil(stop);
        laterSawStop = true;
        return false;
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.reached, (std::vector<int>{0}));
    EXPECT_TRUE(laterSawStop);
}

// The first failure in order wins even when a later job fails first: job 3
// fails, then job 1, beside it, fails too. One after another, job 1's failure
// is the one found, and so it is here.
TEST(OrderedJobs, TheFirstFailureInOrderIsFoundWhicheverFailsFirst) {
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::atomic<bool> laterFailed(false);
        const JobsRun run = runJobs(5, threads, [&](int index, const std::atomic<bool> &) {
            if (index == 3) {
                laterFailed = true;
                return false;
            }
            if (index == 1) {
                if (threads > 1)
                    waitUntil(laterFailed);
                return false;
            }
            return true;
        });
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.reached, (std::vector<int>{0, 1}));
        EXPECT_FALSE(run.ran[4]);
    }
}

} // namespace
