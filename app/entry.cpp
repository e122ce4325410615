#include "app/entry.h"

int runEntry(int, char **) { return 0; }
