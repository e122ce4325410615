#pragma once

#include <QString>

namespace platform {

/// A named lock shared by every process of the machine, held by at most one
/// object at a time and given up when that object goes or its process ends in
/// any way (the system releases it, so a crashed holder never blocks the next
/// run). Locks live in the machine's shared temporary folder, so processes that
/// are given a temporary folder of their own (TMPDIR) share locks only with
/// those that share that folder. Move-only; any thread.
class MachineLock {
  public:
    /// A lock that holds nothing.
    MachineLock() = default;
    ~MachineLock();
    MachineLock(MachineLock &&other) noexcept;
    MachineLock &operator=(MachineLock &&other) noexcept;
    MachineLock(const MachineLock &) = delete;
    MachineLock &operator=(const MachineLock &) = delete;

    /// Takes the lock called `name` (any text) without waiting. The result
    /// holds nothing when another holder has it or it cannot be made.
    static MachineLock tryAcquire(const QString &name);

    /// Whether this object holds its lock.
    bool isHeld() const { return handle_ >= 0; }

  private:
    explicit MachineLock(int handle) : handle_(handle) {}
    void release();

    int handle_ = -1;
};

} // namespace platform
