#include "app/verbs.h"

#include <cstdio>

// Restoring shortcuts needs the product's registration, which this build does
// not carry yet; the verb says so instead of pretending to have run.
int verbCreateShortcut(const char16_t *) {
    std::fprintf(stderr, "createShortcut: not available in this build\n");
    return 2;
}
