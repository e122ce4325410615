#pragma once

#include <windows.h>

#include <utility>

namespace platform::win32 {

/// An open registry key closed with the object. Move-only.
class UniqueRegistryKey {
  public:
    UniqueRegistryKey() = default;
    ~UniqueRegistryKey() { reset(); }
    UniqueRegistryKey(UniqueRegistryKey &&other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    UniqueRegistryKey &operator=(UniqueRegistryKey &&other) noexcept {
        if (this != &other) {
            reset();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }
    UniqueRegistryKey(const UniqueRegistryKey &) = delete;
    UniqueRegistryKey &operator=(const UniqueRegistryKey &) = delete;

    HKEY get() const { return key_; }
    bool isValid() const { return key_ != nullptr; }
    /// Where an opening call stores the new key; closes the one held.
    HKEY *put() {
        reset();
        return &key_;
    }
    void reset() {
        if (key_ != nullptr)
            RegCloseKey(std::exchange(key_, nullptr));
    }

  private:
    HKEY key_ = nullptr;
};

} // namespace platform::win32
