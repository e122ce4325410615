#include "platform/executable.h"

#include "platform/win32/wide_text.h"

#include <QFileInfo>

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace platform {

QString toolFileName() {
    return QStringLiteral("Wrenkit.exe");
}

QString pendingFileSuffix() {
    return QStringLiteral(".pending");
}

QString executablePath() {
    // Paths may exceed MAX_PATH; grow until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return QString();
        if (length < buffer.size())
            return win32::fromNativePath(buffer.data());
        if (buffer.size() >= 32768)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
}

QString executableDirectory() {
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString commandLineTail() {
    // The program name ends at its closing quote when it starts with one, else
    // at the first blank; the blanks after it are not part of the tail. This is
    // what the C runtime hands a GUI program's WinMain.
    const wchar_t *text = GetCommandLineW();
    if (!text)
        return QString(QLatin1String(""));
    if (*text == L'"') {
        ++text;
        while (*text && *text != L'"')
            ++text;
        if (*text == L'"')
            ++text;
    } else {
        while (*text && *text != L' ' && *text != L'\t')
            ++text;
    }
    while (*text == L' ' || *text == L'\t')
        ++text;
    return win32::fromWide(text);
}

QStringList processArguments() {
    // Split from the raw command line by the system's own rule; argv may have
    // been narrowed through the ANSI code page.
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << win32::fromWide(arguments[i]);
    LocalFree(arguments);
    return result;
}

} // namespace platform
