#include "platform/device_inventory.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace platform {

namespace {

/// The volume names ("\\?\Volume{guid}\") of the file systems the system knows.
QList<QByteArray> volumeIds() {
    QList<QByteArray> result;
    wchar_t name[MAX_PATH] = {};
    HANDLE search = FindFirstVolumeW(name, MAX_PATH);
    if (search == INVALID_HANDLE_VALUE)
        return result;
    do {
        result << win32::fromWide(name).toUtf8();
    } while (FindNextVolumeW(search, name, MAX_PATH));
    FindVolumeClose(search);
    // The system's enumeration order is not promised; the inventory's is.
    std::sort(result.begin(), result.end());
    return result;
}

QByteArray machineGuid() {
    wchar_t buffer[64] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, buffer, &size) != ERROR_SUCCESS)
        return QByteArray();
    return win32::fromWide(buffer).toUtf8().trimmed();
}

} // namespace

DeviceInventory readDeviceInventory() {
    // Disk, sound and video device lists come from the system's device
    // management query, which this build does not make yet: they stay empty.
    DeviceInventory inventory;
    inventory.filesystemIds = volumeIds();
    inventory.systemId = machineGuid();
    return inventory;
}

} // namespace platform
