/* The demo product's entry library for Windows: Wrenkit.exe's launcher loads
 * quorvia.dll from the newest intact version folder and calls QuorviaMain
 * with the command line's tail. Win32 only, no window library: the product
 * prints its name, version and command line on standard output and, when a
 * display is there to show it, also in a message box. */
#include <windows.h>

#ifndef QUORVIA_VERSION
#error "QUORVIA_VERSION must name the version this library is built as"
#endif

#define QUORVIA_TITLE L"Quorvia " QUORVIA_VERSION

/* Whether the process runs under Wine: its ntdll exports wine_get_version. */
static BOOL runsUnderWine(void) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

/* Whether a message box would be seen by someone. A service or a task without
 * a logon runs in a window station nobody sees. Wine draws its windows on the
 * X display that the Unix environment names, and hands that environment to
 * Windows programs: without DISPLAY there is no screen to show the box on. A
 * display that is named but gone is caught by the box itself, which Wine then
 * fails at once. */
static BOOL displayAvailable(void) {
    USEROBJECTFLAGS flags;
    HWINSTA station = GetProcessWindowStation();
    if (station == NULL || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, NULL) ||
        (flags.dwFlags & WSF_VISIBLE) == 0)
        return FALSE;
    if (runsUnderWine()) {
        wchar_t display[2];
        return GetEnvironmentVariableW(L"DISPLAY", display, 2) > 0;
    }
    return TRUE;
}

/* Writes `text` to standard output: wide to a console, UTF-8 to a file or a
 * pipe (a program started from a Unix shell under Wine). A program without
 * standard output writes nothing. */
static void writeOutput(const wchar_t *text, int length) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode, written;
    if (output == NULL || output == INVALID_HANDLE_VALUE || length == 0)
        return;
    if (GetConsoleMode(output, &mode)) {
        WriteConsoleW(output, text, (DWORD)length, &written, NULL);
        return;
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    char *utf8 = bytes > 0 ? HeapAlloc(GetProcessHeap(), 0, (SIZE_T)bytes) : NULL;
    if (utf8 == NULL)
        return;
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, bytes, NULL, NULL);
    for (int done = 0; done < bytes; done += (int)written) {
        if (!WriteFile(output, utf8 + done, (DWORD)(bytes - done), &written, NULL) || written == 0)
            break;
    }
    HeapFree(GetProcessHeap(), 0, utf8);
}

/* Runs the product: "Quorvia <version>" and "Command line: <tail>" ("(none)"
 * for an empty or null tail), printed, then shown in a message box until it is
 * closed when a display is available. Returns 0. Blocks while the box shows. */
__declspec(dllexport) int __cdecl QuorviaMain(const wchar_t *commandLineTail) {
    static const wchar_t commandLineLabel[] = L"\r\nCommand line: ";
    const wchar_t *shown =
        commandLineTail != NULL && commandLineTail[0] != L'\0' ? commandLineTail : L"(none)";
    const int titleLength = lstrlenW(QUORVIA_TITLE);
    const int labelLength = lstrlenW(commandLineLabel);
    const int shownLength = lstrlenW(shown);
    const int length = titleLength + labelLength + shownLength + 2;
    wchar_t *text = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)(length + 1) * sizeof(wchar_t));
    if (text == NULL)
        return 0;
    CopyMemory(text, QUORVIA_TITLE, (SIZE_T)titleLength * sizeof(wchar_t));
    CopyMemory(text + titleLength, commandLineLabel, (SIZE_T)labelLength * sizeof(wchar_t));
    CopyMemory(text + titleLength + labelLength, shown, (SIZE_T)shownLength * sizeof(wchar_t));
    text[length - 2] = L'\r';
    text[length - 1] = L'\n';
    text[length] = L'\0';

    /* Standard output always gets the lines, so a run without a display (or a
     * script watching one with a display) sees what the product was given. */
    writeOutput(text, length);
    if (displayAvailable()) {
        text[length - 2] = L'\0';
        MessageBoxW(NULL, text, QUORVIA_TITLE, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    }
    HeapFree(GetProcessHeap(), 0, text);
    return 0;
}
