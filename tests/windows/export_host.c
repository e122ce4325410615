/* A host program that loads Wrenkit.exe as a library and calls its text
 * exports by ordinal and by name, as a product does.
 *   export_host <path of Wrenkit.exe>
 * Prints what it got and exits 0 only when every check held.
 *   export_host <path of Wrenkit.exe> connective
 * Runs the connectivity check once and prints "checkConnective=<result>". */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

typedef int(__cdecl *MessageLength)(const wchar_t *key);
typedef int(__cdecl *MessageText)(const wchar_t *key, wchar_t *buffer, int count);
typedef int(__cdecl *Connective)(void);

static int failures = 0;

static void check(int holds, const char *what) {
    printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    if (!holds)
        ++failures;
}

int wmain(int argc, wchar_t **argv) {
    const int connective = argc == 3 && wcscmp(argv[2], L"connective") == 0;
    if (argc != 2 && !connective) {
        fprintf(stderr, "usage: export_host <Wrenkit.exe> [connective]\n");
        return 2;
    }
    HMODULE tool = LoadLibraryW(argv[1]);
    check(tool != NULL, "LoadLibraryW loads the program file");
    if (!tool)
        return 1;
    if (connective) {
        Connective run = (Connective)(void *)GetProcAddress(tool, "checkConnective");
        if (!run)
            return 1;
        printf("checkConnective=%d\n", run());
        fflush(stdout);
        /* The route that lost may still be probing on its own thread. A normal
         * exit would run the program file's static destructors under it (they
         * sit in the shared C runtime's exit list), which faults at times; this
         * host ends at once instead. The race itself is not mended yet. */
        TerminateProcess(GetCurrentProcess(), 0);
        return 0;
    }

    MessageText byOrdinal2 = (MessageText)(void *)GetProcAddress(tool, MAKEINTRESOURCEA(2));
    MessageLength byOrdinal3 = (MessageLength)(void *)GetProcAddress(tool, MAKEINTRESOURCEA(3));
    check(GetProcAddress(tool, MAKEINTRESOURCEA(1)) == GetProcAddress(tool, "checkConnective") &&
              GetProcAddress(tool, "checkConnective") != NULL,
          "ordinal 1 is checkConnective");
    check(byOrdinal2 != NULL && (void *)byOrdinal2 == (void *)GetProcAddress(tool, "getNativeMessage"),
          "ordinal 2 is getNativeMessage");
    check(byOrdinal3 != NULL && (void *)byOrdinal3 == (void *)GetProcAddress(tool, "getNativeMessageLen"),
          "ordinal 3 is getNativeMessageLen");
    if (!byOrdinal2 || !byOrdinal3)
        return 1;

    /* A key no table carries stands for itself: this needs nothing loaded. */
    check(byOrdinal3(L"no_such_key") == 11, "an unknown key measures as itself");
    /* A real key needs the embedded tables, which only the explicit start-up
     * registers in a host. */
    const int length = byOrdinal3(L"rc_str_retry");
    wchar_t text[256];
    const int copied = byOrdinal2(L"rc_str_retry", text, 256);
    check(length > 0 && length < 256 && copied == length && wcslen(text) == (size_t)length &&
              wcscmp(text, L"rc_str_retry") != 0,
          "rc_str_retry has a localised text");
    wchar_t small[4];
    check(byOrdinal2(L"rc_str_retry", small, 4) == length && wcslen(small) == 3,
          "a short buffer gets a cut text");
    printf("rc_str_retry: %d units\n", length);
    /* The program file stays loaded: its exit-time clean-up is the process's. */
    return failures == 0 ? 0 : 1;
}
