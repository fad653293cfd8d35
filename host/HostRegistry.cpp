#include "host/HostRegistry.h"

#include <windows.h>

namespace host {

bool RegistryHandle::Close(Value key) noexcept
{
    return RegCloseKey(static_cast<HKEY>(key)) == ERROR_SUCCESS;
}

long RegistryKey::QueryValue(const wchar_t* name, unsigned long* type, void* data, unsigned long* size) const
{
    DWORD valueType = 0;
    DWORD valueSize = *size;
    LONG status = RegQueryValueExW(static_cast<HKEY>(key_.Get()), name, nullptr, &valueType,
                                   static_cast<BYTE*>(data), &valueSize);
    *type = valueType;
    *size = valueSize;
    return status;
}

RegistryKey OpenMachineKey(const wchar_t* subkey)
{
    HKEY handle = nullptr;
#ifdef _WIN64
    // The game's installer is 32-bit: its entry lives in the 32-bit view.
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &handle);
#else
    LONG status = RegOpenKeyW(HKEY_LOCAL_MACHINE, subkey, &handle);
#endif
    return RegistryKey(status == ERROR_SUCCESS ? handle : nullptr);
}

} // namespace host
