#include "platform/hardware_info.h"

#include "platform/win32/system_library.h"

#include <windows.h>
#include <iphlpapi.h>
#include <nb30.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

using NetbiosFunction = UCHAR(APIENTRY *)(PNCB);
using GetAdaptersInfoFunction = ULONG(WINAPI *)(PIP_ADAPTER_INFO, PULONG);

/// The adapter status answer: the status block and room for the name table.
constexpr DWORD kAdapterStatusBytes = 600;
/// Room for 32 adapter records; a machine with more reports none.
constexpr ULONG kAdapterListBytes = 20736;

/// One NetBIOS command on a freshly loaded library, as the service expects to be
/// asked; false when the library, the function or the command fails.
bool runNetbios(NCB *block) {
    const win32::SystemLibrary library(L"NETAPI32.DLL");
    const auto netbios = library.function<NetbiosFunction>("Netbios");
    return netbios && netbios(block) == NRC_GOODRET;
}

/// The adapters NetBIOS knows, by LANA number, with their 6-byte addresses;
/// false when NetBIOS cannot enumerate them at all.
bool netbiosAdapters(QList<NetworkAdapter> *adapters) {
    // The enumeration answer is a count and up to 255 LANA numbers.
    unsigned char lanas[256] = {};
    NCB enumerate = {};
    enumerate.ncb_command = NCBENUM;
    enumerate.ncb_buffer = lanas;
    enumerate.ncb_length = sizeof lanas;
    if (!runNetbios(&enumerate))
        return false;
    const LANA_ENUM *list = reinterpret_cast<const LANA_ENUM *>(lanas);
    for (int i = 0; i < list->length; ++i) {
        const UCHAR lana = list->lana[i];
        NCB reset = {};
        reset.ncb_command = NCBRESET;
        reset.ncb_lana_num = lana;
        runNetbios(&reset);

        std::vector<unsigned char> status(kAdapterStatusBytes);
        NCB ask = {};
        ask.ncb_command = NCBASTAT;
        ask.ncb_lana_num = lana;
        std::memset(ask.ncb_callname, ' ', NCBNAMSZ);
        ask.ncb_callname[0] = '*';
        ask.ncb_buffer = status.data();
        ask.ncb_length = static_cast<WORD>(status.size());
        if (!runNetbios(&ask))
            continue;
        const auto *adapter = reinterpret_cast<const ADAPTER_STATUS *>(status.data());
        NetworkAdapter entry;
        entry.index = lana;
        entry.address = QByteArray(reinterpret_cast<const char *>(adapter->adapter_address), 6);
        adapters->append(entry);
    }
    return true;
}

/// The adapters of the IP helper's list, in its order, with their indexes.
QList<NetworkAdapter> listedAdapters() {
    const win32::SystemLibrary library(L"IPHLPAPI.DLL");
    const auto getAdaptersInfo = library.function<GetAdaptersInfoFunction>("GetAdaptersInfo");
    if (!getAdaptersInfo)
        return {};
    std::vector<unsigned char> buffer(kAdapterListBytes);
    ULONG size = kAdapterListBytes;
    auto *first = reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data());
    if (getAdaptersInfo(first, &size) != NO_ERROR)
        return {};
    QList<NetworkAdapter> result;
    for (const IP_ADAPTER_INFO *adapter = first; adapter; adapter = adapter->Next) {
        if (adapter->Type == MIB_IF_TYPE_LOOPBACK)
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

} // namespace

QList<NetworkAdapter> networkAdapters() {
    // NetBIOS numbers adapters by LANA; only where it cannot enumerate them does
    // the IP helper's list, numbered by interface index, take its place.
    QList<NetworkAdapter> adapters;
    if (netbiosAdapters(&adapters))
        return adapters;
    return listedAdapters();
}

} // namespace platform
