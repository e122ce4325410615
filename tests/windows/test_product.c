/* A stand-in for the product's entry library on Windows. Its entry function
 * writes what the launcher handed it (working directory, PATH and the
 * command-line tail, one per line, UTF-8) to the file named by
 * WRENKIT_TEST_PRODUCT_RECORD and returns the number in
 * WRENKIT_TEST_PRODUCT_RESULT. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static void writeUtf8(FILE *file, const wchar_t *text) {
    char buffer[65536];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (length > 0)
        fputs(buffer, file);
}

static const wchar_t *variable(const wchar_t *name, wchar_t *buffer, DWORD size) {
    DWORD length = GetEnvironmentVariableW(name, buffer, size);
    if (length == 0 || length >= size)
        buffer[0] = L'\0';
    return buffer;
}

__declspec(dllexport) int __cdecl QuorviaMain(const wchar_t *commandLineTail) {
    static wchar_t record[4096], path[32768], cwd[4096], result[64];
    if (*variable(L"WRENKIT_TEST_PRODUCT_RECORD", record, 4096)) {
        FILE *file = _wfopen(record, L"wb");
        if (file) {
            if (!GetCurrentDirectoryW(4096, cwd))
                cwd[0] = L'\0';
            fputs("cwd=", file);
            writeUtf8(file, cwd);
            fputs("\nPATH=", file);
            writeUtf8(file, variable(L"PATH", path, 32768));
            fputs("\ntail=", file);
            writeUtf8(file, commandLineTail ? commandLineTail : L"");
            fputs("\n", file);
            fclose(file);
        }
    }
    return _wtoi(variable(L"WRENKIT_TEST_PRODUCT_RESULT", result, 64));
}
