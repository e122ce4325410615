#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

/// Owns one file descriptor and closes it when it goes. Move-only; a moved-from
/// or default object holds nothing (-1). One thread at a time.
class UniqueFd {
  public:
    UniqueFd() = default;
    /// Takes `fd` over; a negative value holds nothing.
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : fd_(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    /// The descriptor, still owned; -1 when none.
    int get() const { return fd_; }
    /// Whether a descriptor is held.
    bool valid() const { return fd_ >= 0; }
    /// Closes the held descriptor (if any) and takes `fd` over.
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    /// Gives the descriptor up without closing it; the caller owns it then.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

} // namespace platform
