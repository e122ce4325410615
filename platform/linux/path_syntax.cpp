/*
 * Reports POSIX as the path syntax this platform uses.
 */
#include "platform/path_syntax.h"

namespace platform {

PathSyntax nativePathSyntax() {
    return PathSyntax::Posix;
}

} // namespace platform
