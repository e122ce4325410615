#include "platform/device_inventory.h"

#include "platform/win32/com.h"

#include <windows.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <memory>
#include <string>

namespace platform {

namespace {

struct BstrFree {
    void operator()(wchar_t *text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<wchar_t, BstrFree>;

Bstr bstr(const wchar_t *text) {
    return Bstr(SysAllocString(text));
}

/// A VARIANT cleared with the object.
class Variant {
  public:
    Variant() { VariantInit(&value_); }
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    VARIANT *get() { return &value_; }
    /// The text it holds; null when it holds something else.
    const wchar_t *text() const { return V_VT(&value_) == VT_BSTR ? V_BSTR(&value_) : nullptr; }

  private:
    VARIANT value_;
};

/// Text of the system's code page, as the inventory's older consumers stored it.
QByteArray systemCodePageText(const wchar_t *text) {
    const int length = static_cast<int>(wcslen(text));
    if (length == 0)
        return QByteArray();
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return QByteArray();
    QByteArray result(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), bytes, nullptr, nullptr);
    return result;
}

/// The text values of `property` of every object of `className`, in the order
/// the management service returns them; values of other types are left out.
QList<QByteArray> textValues(IWbemServices *services, const wchar_t *className, const wchar_t *property) {
    QList<QByteArray> values;
    const Bstr language = bstr(L"WQL");
    const Bstr query = bstr((std::wstring(L"select * from ") + className).c_str());
    win32::ComPtr<IEnumWbemClassObject> objects;
    if (FAILED(services->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   reinterpret_cast<IEnumWbemClassObject **>(objects.put()))))
        return values;
    for (;;) {
        win32::ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        if (objects->Next(static_cast<LONG>(WBEM_INFINITE), 1,
                          reinterpret_cast<IWbemClassObject **>(object.put()),
                          &returned) != WBEM_S_NO_ERROR ||
            returned == 0)
            break;
        Variant value;
        if (SUCCEEDED(object->Get(property, 0, value.get(), nullptr, nullptr)) && value.text())
            values << systemCodePageText(value.text());
    }
    return values;
}

/// A connection to the management service's system namespace, with the caller
/// impersonated; null when the service cannot be reached.
win32::ComPtr<IWbemServices> connectToSystemNamespace() {
    win32::ComPtr<IWbemServices> services;
    // Security is the process's to set once; a process that set it already
    // keeps its own, which serves these calls as well.
    const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                                  RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (FAILED(security) && security != RPC_E_TOO_LATE)
        return services;
    win32::ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                locator.put())))
        return services;
    const Bstr space = bstr(L"ROOT\\CIMV2");
    if (FAILED(locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      reinterpret_cast<IWbemServices **>(services.put()))))
        return win32::ComPtr<IWbemServices>();
    if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE)))
        return win32::ComPtr<IWbemServices>();
    return services;
}

} // namespace

DeviceInventory readDeviceInventory() {
    DeviceInventory inventory;
    // The thread makes its calls in an apartment of its own: the locator is
    // made for either kind, and under Wine a multithreaded apartment's
    // leftovers made many exits hang in the system's library
    // clean-up after the query had ended.
    const win32::ComApartment apartment(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (!apartment.isReady())
        return inventory;
    const win32::ComPtr<IWbemServices> services = connectToSystemNamespace();
    if (!services)
        return inventory;
    inventory.filesystemIds = textValues(services.get(), L"Win32_LogicalDisk", L"VolumeSerialNumber");
    for (const QByteArray &serial : textValues(services.get(), L"Win32_OperatingSystem", L"SerialNumber"))
        inventory.systemId += serial;
    inventory.diskDeviceIds = textValues(services.get(), L"Win32_DiskDrive", L"PNPDeviceID");
    inventory.soundDeviceIds = textValues(services.get(), L"Win32_SoundDevice", L"PNPDeviceID");
    inventory.videoDeviceIds = textValues(services.get(), L"Win32_VideoController", L"PNPDeviceID");
    return inventory;
}

} // namespace platform
