#pragma once

namespace platform {

/// How lines end in the text files this system's people and tools read (the
/// log): "\n" on Linux, "\r\n" on Windows.
const char *nativeLineEnd();

} // namespace platform
