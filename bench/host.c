/* The smallest host of a product library: loads it, finds its entry function
 * and calls it with an empty command line, as the launcher does.
 *
 *   host LIBRARY FUNCTION */
#include <dlfcn.h>
#include <stdio.h>
#include <uchar.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: host LIBRARY FUNCTION\n");
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        fprintf(stderr, "host: %s\n", dlerror());
        return 1;
    }
    int (*entry)(const char16_t *) = (int (*)(const char16_t *))dlsym(library, argv[2]);
    if (!entry) {
        fprintf(stderr, "host: %s\n", dlerror());
        return 1;
    }
    static const char16_t empty[1] = {0};
    int code = entry(empty);
    dlclose(library);
    return code;
}
