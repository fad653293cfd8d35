#pragma once
#include "host/HostOwned.h"

// Owners of the kernel's handles and of memory the system allocated for the caller.
namespace host {

// A kernel object's HANDLE (an open file or folder, a process token): CloseHandle.
struct KernelObject {
    using Value = void*;
    static bool Close(Value handle) noexcept;
};
using KernelHandle = Owned<KernelObject>;
using FileHandle = KernelHandle;  // an open file

// What CreateFileW gave: INVALID_HANDLE_VALUE, its failure, is an empty owner.
KernelHandle OwnOpened(void* handle);

// A search of FindFirstFileExW: FindClose.
struct FolderSearch {
    using Value = void*;
    static bool Close(Value search) noexcept;
};
// What FindFirstFileExW gave: INVALID_HANDLE_VALUE, its failure, is an empty owner.
Owned<FolderSearch> OwnSearch(void* search);

// Memory the system allocated and the caller frees (a security descriptor, an argument
// array): LocalFree.
struct LocalMemory {
    using Value = void*;
    static bool Close(Value memory) noexcept;
};

} // namespace host
