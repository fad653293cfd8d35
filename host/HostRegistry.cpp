#include "host/HostRegistry.h"

#include <windows.h>

namespace host {

RegistryKey::~RegistryKey()
{
    Close();
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = nullptr;
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void RegistryKey::Close() noexcept
{
    if (handle_)
        RegCloseKey(static_cast<HKEY>(handle_));
    handle_ = nullptr;
}

long RegistryKey::QueryValue(const wchar_t* name, unsigned long* type, void* data, unsigned long* size) const
{
    DWORD valueType = 0;
    DWORD valueSize = *size;
    LONG status = RegQueryValueExW(static_cast<HKEY>(handle_), name, nullptr, &valueType,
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
