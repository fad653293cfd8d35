#pragma once
#include <cstdint>
#include <string>

// Resources of the program's own executable file.
namespace host {

struct ResourceBytes {
    std::uint32_t size = 0;
    const void* data = nullptr;  // read-only, lives as long as the program; null when absent
};

// The resource of the given type and integer id in any language, without copying it.
ResourceBytes FindProgramResource(const wchar_t* type, std::uint16_t id);

// The full path of the program's own file, however long; empty when Windows gives none.
std::wstring ProgramFilePath();

} // namespace host
