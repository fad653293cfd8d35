#pragma once
#include "host/HostRegistry.h"
#include "support/LinkedPtr.h"

#include <string>
#include <utility>
#include <vector>

// The game's uninstall entry under HKEY_LOCAL_MACHINE, and its value that names the
// install folder.
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zelk";
inline constexpr wchar_t kInstallLocation[] = L"InstallLocation";

// The game's uninstall entry, open for reading. Made only for a key that opened;
// its end closes the key.
class UninstallKey {
public:
    explicit UninstallKey(host::RegistryKey key) : key_(std::move(key)) {}
    UninstallKey(const UninstallKey&) = delete;
    UninstallKey& operator=(const UninstallKey&) = delete;

    // The raw data of "InstallLocation"; empty owner when the value is missing,
    // unreadable or not REG_SZ.
    LinkedPtr<std::vector<unsigned char>> ReadInstallLocationData() const;

    // The value's text up to its first NUL; empty owner whenever the data is.
    LinkedPtr<std::wstring> ReadInstallLocationText() const;

private:
    host::RegistryKey key_;
};

// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zelk; empty owner when it
// cannot be opened.
LinkedPtr<UninstallKey> OpenUninstallKey();
