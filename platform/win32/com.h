#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace platform::win32 {

/// COM for the calling thread while the object lives. A thread that already
/// has COM keeps its apartment: then the object only adds a reference that it
/// gives back, or nothing when the thread chose the other apartment kind, in
/// which COM is just as usable. Create and destroy on the same thread. A
/// thread that only makes calls and shows nothing may ask for the
/// multithreaded apartment instead.
class ComApartment {
  public:
    explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
        : result_(CoInitializeEx(nullptr, model)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    /// Whether COM objects can be made on this thread now.
    bool isReady() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT result_;
};

/// One reference to a COM interface, released with the object. Move-only.
template <typename Interface> class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(ComPtr &&other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr &operator=(ComPtr &&other) noexcept {
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;

    Interface *get() const { return pointer_; }
    Interface *operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    /// Where a creating call stores the new reference; drops the one held.
    void **put() {
        reset();
        return reinterpret_cast<void **>(&pointer_);
    }
    void reset() {
        if (pointer_ != nullptr)
            std::exchange(pointer_, nullptr)->Release();
    }

  private:
    Interface *pointer_ = nullptr;
};

} // namespace platform::win32
