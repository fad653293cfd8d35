#include "host/HostResources.h"

#include <windows.h>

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

} // namespace host
