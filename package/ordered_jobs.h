#pragma once

#include <atomic>
#include <functional>

/// A job of runJobsInOrder(): does job `index` and says whether it succeeded.
/// `stop` turns true when the job's result can no longer count (an earlier job
/// failed); a job should then give up soon and return false.
using OrderedJob = std::function<bool(int index, const std::atomic<bool> &stop)>;

/// Runs jobs 0 to count-1 on up to `threads` threads, taken in index order, and
/// tells the calling thread about them as if they ran one after another:
/// `reached(index)` comes on the calling thread, in index order, for job 0 before
/// any job starts and for every later job once all jobs before it succeeded.
/// Jobs may run ahead of their reached() call; the caller must only give the
/// threads jobs that cannot affect one another.
///
/// When a job fails, no further job starts, later jobs that are running are told
/// to stop, and earlier jobs that are running finish, so the first failure in
/// index order is found whatever the timing. Returns its index, or -1 when every
/// job succeeded; returns only when no job runs any more.
///
/// With `threads` of 1 or less, every job runs on the calling thread, each right
/// after its reached() call. Threads are joined before this returns.
int runJobsInOrder(int count, int threads, const OrderedJob &job, const std::function<void(int)> &reached);
