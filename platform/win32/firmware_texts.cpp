#include "platform/hardware_info.h"

#include "platform/win32/system_library.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>

namespace platform {

namespace {

using OpenSectionFunction = NTSTATUS(NTAPI *)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
using MapViewFunction = NTSTATUS(NTAPI *)(HANDLE, HANDLE, PVOID *, ULONG_PTR, SIZE_T, PLARGE_INTEGER, PSIZE_T,
                                          DWORD, ULONG, ULONG);
using UnmapViewFunction = NTSTATUS(NTAPI *)(HANDLE, PVOID);
using CloseFunction = NTSTATUS(NTAPI *)(HANDLE);

constexpr LONGLONG kRomStart = 0xF0000;
constexpr SIZE_T kRomBytes = 0xFFFF;
constexpr DWORD kViewShare = 1;
constexpr int kTextLimit = 127;

/// Where the firmware of the classic vendors keeps a text, and the punctuation
/// that marks it as the kind of text that belongs there.
struct RomPlace {
    DWORD offset;
    char mark;
    int first;
    int second;
};
constexpr RomPlace kRomPlaces[] = {
    {0xEC71, '/', 2, 5}, // a date such as 08/15/12
    {0xF3FA, '-', 2, 7}, {0x6577, '.', 7, 11}, {0x7196, '.', 7, 11}, {0x7550, '.', 7, 11},
};

/// The NUL-terminated text at `place` of the ROM image, at most one byte over
/// the limit so that a longer text is seen as one; empty when the place does
/// not carry its marks.
QByteArray textAt(const unsigned char *rom, const RomPlace &place) {
    const char *text = reinterpret_cast<const char *>(rom + place.offset);
    const SIZE_T room = kRomBytes - place.offset;
    if (room <= static_cast<SIZE_T>(place.second) || text[place.first] != place.mark ||
        text[place.second] != place.mark)
        return QByteArray();
    const SIZE_T limit = qMin<SIZE_T>(room, kTextLimit + 1);
    const void *end = std::memchr(text, 0, limit);
    const SIZE_T length = end ? static_cast<SIZE_T>(static_cast<const char *>(end) - text) : limit;
    return QByteArray(text, static_cast<int>(length));
}

} // namespace

QList<QByteArray> firmwareTexts() {
    // The ROM is read through the kernel's physical memory section, which only
    // old systems open to programs; elsewhere the list stays empty.
    const win32::SystemLibrary ntdll(L"ntdll.dll");
    const auto openSection = ntdll.function<OpenSectionFunction>("ZwOpenSection");
    const auto mapView = ntdll.function<MapViewFunction>("ZwMapViewOfSection");
    const auto unmapView = ntdll.function<UnmapViewFunction>("ZwUnmapViewOfSection");
    const auto close = ntdll.function<CloseFunction>("ZwClose");
    if (!openSection || !mapView || !unmapView || !close)
        return {};

    wchar_t name[] = L"\\device\\physicalmemory";
    UNICODE_STRING sectionName;
    sectionName.Buffer = name;
    sectionName.Length = static_cast<USHORT>(wcslen(name) * sizeof(wchar_t));
    sectionName.MaximumLength = static_cast<USHORT>(sizeof name);
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &sectionName, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    HANDLE section = nullptr;
    if (!NT_SUCCESS(openSection(&section, SECTION_MAP_READ, &attributes)))
        return {};

    QList<QByteArray> texts;
    void *view = nullptr;
    LARGE_INTEGER start;
    start.QuadPart = kRomStart;
    SIZE_T viewBytes = kRomBytes;
    if (NT_SUCCESS(mapView(section, GetCurrentProcess(), &view, 0, kRomBytes, &start, &viewBytes, kViewShare,
                           0, PAGE_READONLY))) {
        // The view starts at the page holding the address asked for, which is
        // the address itself: the ROM's start is page aligned.
        if (viewBytes >= kRomBytes) {
            for (const RomPlace &place : kRomPlaces)
                texts << textAt(static_cast<const unsigned char *>(view), place);
        }
        unmapView(GetCurrentProcess(), view);
    }
    close(section);
    return texts;
}

} // namespace platform
