#include "host/HostHandle.h"

#include <windows.h>

namespace host {

bool KernelObject::Close(Value handle) noexcept
{
    return CloseHandle(handle) != FALSE;
}

KernelHandle OwnOpened(void* handle)
{
    return KernelHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool FolderSearch::Close(Value search) noexcept
{
    return FindClose(search) != FALSE;
}

Owned<FolderSearch> OwnSearch(void* search)
{
    return Owned<FolderSearch>(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

bool LocalMemory::Close(Value memory) noexcept
{
    return LocalFree(memory) == nullptr;
}

} // namespace host
