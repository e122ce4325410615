/*
 * Reports that native paths on this platform follow Windows syntax.
 */
#include "platform/path_syntax.h"

namespace platform {

PathSyntax nativePathSyntax() {
    return PathSyntax::Windows;
}

} // namespace platform
