// Compiled only by the PlatformBoundary tests, with the include paths of the
// core library: it must fail, because outside platform/ only QtCore exists.
// WRENKIT_PROBE_HEADER names the header that is tried.
#include WRENKIT_PROBE_HEADER

int wrenkitGuiIncludeProbe() {
    return 0;
}
