// The game's uninstall entry as the tests, the demo and the benchmarks write it.
#pragma once
#include <string>

enum class RegistryView { Bits32, Bits64 };

// Writes the value InstallLocation of the uninstall key in one registry view, with any
// type and data; raises std::runtime_error when the registry refuses.
void WriteInstallLocationValue(RegistryView view, unsigned long type, const void* data, unsigned long size);

// A REG_SZ value with its terminator in the 32-bit view, where the 32-bit program reads it.
void RegisterInstallLocation(const std::wstring& location);

// Removes the key from both views.
void RemoveInstallLocation();
