#include "platform/module_start.h"

#include <windows.h>

// The mingw-w64 runtime's own start-up steps. Both guard themselves, so calling
// them in a process that started from this file does nothing.
extern "C" void _pei386_runtime_relocator(void);
extern "C" void __main(void);

namespace platform {

namespace {

BOOL CALLBACK startModule(PINIT_ONCE, PVOID, PVOID *) {
    // Fix-ups of data imported from other modules first, then the static
    // constructors, in the order the runtime would run them.
    _pei386_runtime_relocator();
    __main();
    return TRUE;
}

INIT_ONCE started = INIT_ONCE_STATIC_INIT;

} // namespace

void ensureModuleStarted() {
    // A system one-time guard: the C++ runtime's own may itself need the
    // constructors that have not run yet.
    InitOnceExecuteOnce(&started, startModule, nullptr, nullptr);
}

} // namespace platform
