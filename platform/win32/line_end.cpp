/*
 * The Windows line end: carriage return followed by line feed.
 */
#include "platform/line_end.h"

namespace platform {

const char *nativeLineEnd() {
    return "\r\n";
}

} // namespace platform
