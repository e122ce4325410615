#include "platform/hardware_info.h"

#include "platform/win32/unique_handle.h"

#include <windows.h>
#include <ntddscsi.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int kIdentifyBytes = 512;
constexpr int kSerialOffset = 20;
constexpr int kSerialBytes = 20;
constexpr int kModelOffset = 54;
constexpr int kModelBytes = 40;
constexpr BYTE kAtaIdentify = 0xEC;
constexpr BYTE kAtapiIdentify = 0xA1;
constexpr DWORD kMiniportIdentify = 0x1B0501;
/// The command block of a drive request without its one-byte data placeholder.
constexpr DWORD kCommandInBytes = sizeof(SENDCMDINPARAMS) - 1;
constexpr DWORD kCommandOutBytes = sizeof(SENDCMDOUTPARAMS) - 1;

QByteArray withoutTrailingBlanks(const unsigned char *field, int size) {
    QByteArray text(reinterpret_cast<const char *>(field), size);
    while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\0')))
        text.chop(1);
    return text;
}

/// Serial and model as the drive's identify data stores them, byte pairs left
/// in their stored order.
DiskIdentity identityFrom(const unsigned char *identify) {
    DiskIdentity identity;
    identity.serial = withoutTrailingBlanks(identify + kSerialOffset, kSerialBytes);
    identity.model = withoutTrailingBlanks(identify + kModelOffset, kModelBytes);
    return identity;
}

win32::UniqueHandle openDevice(const std::wstring &name) {
    return win32::UniqueHandle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                           nullptr));
}

/// Asks drive `number` for its identify data through the drive's own
/// monitoring interface; false when the drive is absent, refuses or is not one
/// the interface maps.
bool identifyThroughSmart(int number, DiskIdentity *identity) {
    const win32::UniqueHandle drive = openDevice(L"\\\\.\\PhysicalDrive" + std::to_wstring(number));
    if (!drive.isValid())
        return false;
    GETVERSIONINPARAMS version = {};
    DWORD returned = 0;
    if (!DeviceIoControl(drive.get(), SMART_GET_VERSION, nullptr, 0, &version, sizeof version, &returned,
                         nullptr) ||
        version.bIDEDeviceMap == 0)
        return false;

    SENDCMDINPARAMS command = {};
    command.cBufferSize = kIdentifyBytes;
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bDriveHeadReg = (number & 1) ? 0xB0 : 0xA0;
    command.irDriveRegs.bCommandReg =
        ((version.bIDEDeviceMap >> number) & 0x10) ? kAtapiIdentify : kAtaIdentify;
    command.bDriveNumber = static_cast<BYTE>(number);
    std::vector<unsigned char> answer(kCommandOutBytes + kIdentifyBytes);
    if (!DeviceIoControl(drive.get(), SMART_RCV_DRIVE_DATA, &command, kCommandInBytes, answer.data(),
                         static_cast<DWORD>(answer.size()), &returned, nullptr))
        return false;
    *identity = identityFrom(answer.data() + kCommandOutBytes);
    return true;
}

/// Asks target `target` behind SCSI port `port` for its identify data through
/// the port driver's pass-through; false unless it names a model.
bool identifyThroughMiniport(int port, int target, DiskIdentity *identity) {
    const win32::UniqueHandle adapter = openDevice(L"\\\\.\\Scsi" + std::to_wstring(port) + L":");
    if (!adapter.isValid())
        return false;
    std::vector<unsigned char> request(sizeof(SRB_IO_CONTROL) + kCommandInBytes);
    auto *header = reinterpret_cast<SRB_IO_CONTROL *>(request.data());
    header->HeaderLength = sizeof(SRB_IO_CONTROL);
    std::memcpy(header->Signature, "SCSIDISK", 8);
    header->Timeout = 10000;
    header->ControlCode = kMiniportIdentify;
    header->Length = kCommandOutBytes + kIdentifyBytes + 1;
    auto *command = reinterpret_cast<SENDCMDINPARAMS *>(request.data() + sizeof(SRB_IO_CONTROL));
    command->irDriveRegs.bCommandReg = kAtaIdentify;
    command->bDriveNumber = static_cast<BYTE>(target);

    std::vector<unsigned char> answer(sizeof(SRB_IO_CONTROL) + kCommandOutBytes + kIdentifyBytes + 1);
    DWORD returned = 0;
    if (!DeviceIoControl(adapter.get(), IOCTL_SCSI_MINIPORT, request.data(),
                         static_cast<DWORD>(request.size()), answer.data(), static_cast<DWORD>(answer.size()),
                         &returned, nullptr))
        return false;
    const DiskIdentity found = identityFrom(answer.data() + sizeof(SRB_IO_CONTROL) + kCommandOutBytes);
    if (found.model.isEmpty())
        return false;
    *identity = found;
    return true;
}

} // namespace

QList<DiskIdentity> diskIdentities() {
    // Both ways talk to the drive itself, which usually takes administrator
    // rights; the port driver is asked only when no drive answered directly.
    QList<DiskIdentity> result;
    for (int number = 0; number < 4; ++number) {
        DiskIdentity identity;
        if (identifyThroughSmart(number, &identity))
            result << identity;
    }
    if (!result.isEmpty())
        return result;
    for (int port = 0; port < 2; ++port) {
        for (int target = 0; target < 2; ++target) {
            DiskIdentity identity;
            if (identifyThroughMiniport(port, target, &identity))
                result << identity;
        }
    }
    return result;
}

} // namespace platform
