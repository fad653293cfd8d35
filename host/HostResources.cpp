#include "host/HostResources.h"

#include <windows.h>

#include <vector>

namespace host {

ResourceBytes FindProgramResource(const wchar_t* type, std::uint16_t id)
{
    ResourceBytes result;
    HMODULE module = GetModuleHandleW(nullptr);
    // Language 0 lets the system pick among the resource's languages; each payload has one.
    HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), 0);
    if (!found)
        return result;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return result;
    result.size = SizeofResource(module, found);
    result.data = LockResource(loaded);
    return result;
}

std::wstring ProgramFilePath()
{
    // Paths may be longer than MAX_PATH: grow the buffer until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return L"";
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        if (buffer.size() >= 32768)
            return L"";
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace host
