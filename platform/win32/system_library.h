#pragma once

#include <windows.h>

#include <utility>

namespace platform::win32 {

/// A system library loaded by name for as long as the object lives, for
/// functions a program may not count on finding. Move-only.
class SystemLibrary {
  public:
    explicit SystemLibrary(const wchar_t *name) : module_(LoadLibraryW(name)) {}
    ~SystemLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    SystemLibrary(SystemLibrary &&other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    SystemLibrary &operator=(SystemLibrary &&) = delete;
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    /// The exported function `name` as a `Function` pointer; null when the
    /// library or the function is missing.
    template <typename Function> Function function(const char *name) const {
        if (!module_)
            return nullptr;
        // An exported address is a function of the type its documentation names.
        return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module_, name)));
    }

  private:
    HMODULE module_;
};

} // namespace platform::win32
