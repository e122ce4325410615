#pragma once

namespace platform {

/// Makes the program's own start-up complete when a host has loaded this file
/// as a library and calls one of its C exports. A Windows host that loads the
/// program file with LoadLibrary runs none of its start-up code: no static
/// constructors, so neither the embedded resources nor the string tables
/// would be registered. Every C export calls this first; after the first call
/// (and in a process that started from this file) it costs one check. Any
/// thread.
void ensureModuleStarted();

} // namespace platform
