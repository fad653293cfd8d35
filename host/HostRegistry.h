#pragma once
#include "host/HostOwned.h"

// The machine registry, read as the 32-bit program reads it.
namespace host {

constexpr unsigned long kRegistryString = 1;  // REG_SZ

// An open registry key (an HKEY): RegCloseKey.
struct RegistryHandle {
    using Value = void*;
    static bool Close(Value key) noexcept;
};

// An open registry key, closed when its owner goes. Moves, never copies, so that exactly
// one owner closes it.
class RegistryKey {
public:
    RegistryKey() = default;

    explicit operator bool() const { return key_.IsOpen(); }

    // RegQueryValueExW: with data null it only reports type and size. Gives the status,
    // 0 on success.
    long QueryValue(const wchar_t* name, unsigned long* type, void* data, unsigned long* size) const;

private:
    friend RegistryKey OpenMachineKey(const wchar_t* subkey);
    explicit RegistryKey(void* key) : key_(key) {}

    Owned<RegistryHandle> key_;
};

// HKEY_LOCAL_MACHINE\subkey, open for reading its values, in the 32-bit view whatever
// this build's width; an empty key when it cannot be opened.
RegistryKey OpenMachineKey(const wchar_t* subkey);

} // namespace host
