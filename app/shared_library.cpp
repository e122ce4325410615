// The shared library for hosts is the whole core linked into one file; its only
// visible symbols are the C exports declared in include/wrenkit.h, which the core
// defines. This file exists so the library target has a source of its own.
#include "wrenkit.h"
