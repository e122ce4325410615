#include "platform/win32/dwm_composition.h"

#include <windows.h>

namespace platform::win32 {

namespace {

using IsCompositionEnabledFunction = HRESULT(WINAPI *)(BOOL *);

/// Looked up at run time: older systems have no dwmapi.dll at all. The library
/// stays loaded for the process's life, so the pointer stays valid.
IsCompositionEnabledFunction lookUp() {
    HMODULE library = LoadLibraryW(L"dwmapi.dll");
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<IsCompositionEnabledFunction>(
        reinterpret_cast<void *>(GetProcAddress(library, "DwmIsCompositionEnabled")));
}

} // namespace

bool isCompositionEnabled() {
    static const IsCompositionEnabledFunction function = lookUp();
    BOOL enabled = FALSE;
    return function != nullptr && SUCCEEDED(function(&enabled)) && enabled;
}

} // namespace platform::win32
