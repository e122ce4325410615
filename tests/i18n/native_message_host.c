/* A host program as a customer would write one: it loads libwrenkit.so with
 * dlopen and reads texts through the C exports only. It prints one line per
 * observation for the test to compare; text is printed as hexadecimal UTF-16
 * code units. Exit code 0 unless the library or its exports cannot be found. */
#include "wrenkit.h"

#include <dlfcn.h>
#include <stdio.h>

typedef int (*LenFunction)(const char16_t *);
typedef int (*TextFunction)(const char16_t *, char16_t *, int);

static void printUnits(const char *label, const char16_t *units, int count) {
    printf("%s=", label);
    for (int i = 0; i < count; ++i)
        printf("%s%04x", i ? " " : "", (unsigned)units[i]);
    printf("\n");
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <libwrenkit.so>\n", argv[0]);
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 3;
    }
    LenFunction messageLen = (LenFunction)dlsym(library, "getNativeMessageLen");
    TextFunction message = (TextFunction)dlsym(library, "getNativeMessage");
    if (!messageLen || !message) {
        fprintf(stderr, "missing export\n");
        return 4;
    }

    const char16_t retry[] = u"rc_str_retry";
    printf("len=%d\n", messageLen(retry));

    /* Guard units around each buffer show any write outside it. */
    enum { kGuard = 4, kGuardUnit = 0xABCD };
    char16_t area[kGuard + 64 + kGuard];
    const int sizes[] = {64, 6, 3, 1};
    for (unsigned s = 0; s < sizeof sizes / sizeof sizes[0]; ++s) {
        const int count = sizes[s];
        for (unsigned i = 0; i < sizeof area / sizeof area[0]; ++i)
            area[i] = kGuardUnit;
        char16_t *buffer = area + kGuard;
        const int result = message(retry, buffer, count);
        int intact = 1;
        for (int i = 0; i < kGuard; ++i)
            if (area[i] != kGuardUnit || buffer[count + i] != kGuardUnit)
                intact = 0;
        char label[32];
        snprintf(label, sizeof label, "buffer%d", count);
        printf("result%d=%d guard%d=%s\n", count, result, count, intact ? "intact" : "broken");
        printUnits(label, buffer, count);
    }

    /* A null buffer or a zero count writes nothing and still reports the length. */
    printf("null=%d\n", message(retry, NULL, 10));
    area[kGuard] = kGuardUnit;
    printf("zero=%d untouched=%d\n", message(retry, area + kGuard, 0), area[kGuard] == kGuardUnit);

    const char16_t unknown[] = u"rc_str_notInAnyTable";
    char16_t echo[32];
    printf("unknown=%d\n", messageLen(unknown));
    message(unknown, echo, 32);
    printUnits("unknownText", echo, messageLen(unknown));
    printf("nullKey=%d\n", messageLen(NULL));

    dlclose(library);
    return 0;
}
