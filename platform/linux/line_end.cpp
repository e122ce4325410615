/*
 * The line ending this platform's text files use: one line feed.
 */
#include "platform/line_end.h"

namespace platform {

const char *nativeLineEnd() {
    return "\n";
}

} // namespace platform
