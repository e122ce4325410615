/*
 * Hands the createShortcut verb to the shortcut module, ignoring the tail.
 */
#include "app/verbs.h"

#include "bootstrap/shortcuts.h"

int verbCreateShortcut(const char16_t *) {
    return runCreateShortcutVerb();
}
