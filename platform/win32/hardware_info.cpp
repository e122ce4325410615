#include "platform/hardware_info.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <iphlpapi.h>
#include <winioctl.h>

#include <cpuid.h>

#include <string>
#include <vector>

namespace platform {

namespace {

QByteArray trimmedRight(QByteArray text) {
    while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\0')))
        text.chop(1);
    return text;
}

/// A NUL-terminated text at `offset` inside `buffer`; empty when the offset is
/// 0 (the driver does not tell) or lies outside.
QByteArray textAt(const std::vector<char> &buffer, DWORD offset) {
    if (offset == 0 || offset >= buffer.size())
        return QByteArray();
    const char *begin = buffer.data() + offset;
    const char *end = begin;
    while (end < buffer.data() + buffer.size() && *end)
        ++end;
    return QByteArray(begin, static_cast<int>(end - begin)).trimmed();
}

QByteArray registryText(HKEY root, const wchar_t *key, const wchar_t *value) {
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return QByteArray();
    return win32::fromWide(buffer).toUtf8();
}

} // namespace

ProcessorSignature processorSignature() {
    ProcessorSignature result;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        result.signature = eax & 0xffffu;
        result.features = edx;
    }
    return result;
}

QList<NetworkAdapter> networkAdapters() {
    ULONG size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return {};
    std::vector<unsigned char> buffer(size);
    auto *first = reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data());
    if (GetAdaptersInfo(first, &size) != NO_ERROR)
        return {};
    QList<NetworkAdapter> result;
    for (const IP_ADAPTER_INFO *adapter = first; adapter; adapter = adapter->Next) {
        if (adapter->Type == MIB_IF_TYPE_LOOPBACK || adapter->AddressLength == 0)
            continue;
        NetworkAdapter entry;
        entry.index = static_cast<int>(adapter->Index);
        entry.address =
            QByteArray(reinterpret_cast<const char *>(adapter->Address),
                       static_cast<int>(qMin<UINT>(adapter->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH)));
        result << entry;
    }
    return result;
}

QList<DiskIdentity> diskIdentities() {
    QList<DiskIdentity> result;
    for (int number = 0; number < 4; ++number) {
        // No access rights are needed to ask a disk what it is.
        const std::wstring name = L"\\\\.\\PhysicalDrive" + std::to_wstring(number);
        win32::UniqueHandle disk(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
        if (!disk.isValid())
            continue;
        STORAGE_PROPERTY_QUERY query = {};
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        std::vector<char> buffer(4096);
        DWORD returned = 0;
        if (!DeviceIoControl(disk.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer.data(),
                             static_cast<DWORD>(buffer.size()), &returned, nullptr) ||
            returned < sizeof(STORAGE_DEVICE_DESCRIPTOR))
            continue;
        buffer.resize(returned);
        const auto *descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR *>(buffer.data());
        DiskIdentity identity;
        identity.serial = trimmedRight(textAt(buffer, descriptor->SerialNumberOffset));
        identity.model = trimmedRight(textAt(buffer, descriptor->ProductIdOffset));
        if (!identity.serial.isEmpty() || !identity.model.isEmpty())
            result << identity;
    }
    return result;
}

QList<QByteArray> firmwareTexts() {
    const wchar_t *key = L"HARDWARE\\DESCRIPTION\\System\\BIOS";
    return {registryText(HKEY_LOCAL_MACHINE, key, L"BIOSReleaseDate"),
            registryText(HKEY_LOCAL_MACHINE, key, L"BIOSVersion")};
}

} // namespace platform
