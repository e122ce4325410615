/* Waits, as a product does, for the update notification: a message-only
 * "STATIC" window with the agreed title receives message 1457 from the
 * updater.
 *   update_listener <result file> <ready file>
 * Creates the ready file once the window exists, then writes "wParam=<n>" to
 * the result file when the message arrives and exits 0; exits 1 after two
 * minutes without it. */
#include <windows.h>

#include <stdio.h>

#define UPDATE_MESSAGE 1457

int wmain(int argc, wchar_t **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: update_listener <result file> <ready file>\n");
        return 2;
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"update_{3FFA9417-C218-43F8-8608-1953834A7F94}", 0, 0, 0, 0,
                                  0, HWND_MESSAGE, NULL, GetModuleHandleW(NULL), NULL);
    if (!window)
        return 1;
    FILE *ready = _wfopen(argv[2], L"wb");
    if (!ready)
        return 1;
    fclose(ready);

    SetTimer(NULL, 0, 120000, NULL);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        if (message.message == WM_TIMER)
            return 1;
        if (message.hwnd == window && message.message == UPDATE_MESSAGE) {
            FILE *result = _wfopen(argv[1], L"wb");
            if (!result)
                return 1;
            fprintf(result, "wParam=%u lParam=%ld\n", (unsigned)message.wParam, (long)message.lParam);
            fclose(result);
            return 0;
        }
        DispatchMessageW(&message);
    }
    return 1;
}
