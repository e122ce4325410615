/* The benchmark product's entry library: its function returns at once, so a
 * launch measures the launcher alone. */
#include <uchar.h>

__attribute__((visibility("default"))) int BenchMain(const char16_t *commandLineTail) {
    (void)commandLineTail;
    return 0;
}
