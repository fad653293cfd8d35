#include "host/HostFinalPath.h"

#include <windows.h>

#include <cwchar>

namespace host {

// Wine 8 cannot give the final path of a file whose real path is long (ERROR_MORE_DATA
// whatever the buffer): that is CannotTell, never Named.
Place PlaceOf(void* file, const wchar_t* path)
{
    wchar_t opened[kFinalPathCapacity];
    const DWORD openedLength = GetFinalPathNameByHandleW(file, opened, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    if (openedLength == 0 || openedLength >= kFinalPathCapacity || !slash)
        return Place::CannotTell;
    // The folder with its separator: "C:" alone would be the current folder of C:.
    const std::size_t folderLength = static_cast<std::size_t>(slash - path) + 1;
    wchar_t expected[kFinalPathCapacity];
    if (folderLength >= kFinalPathCapacity)
        return Place::CannotTell;
    std::wmemcpy(expected, path, folderLength);
    expected[folderLength] = L'\0';
    HANDLE folder = CreateFileW(expected, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return Place::CannotTell;
    DWORD at = GetFinalPathNameByHandleW(folder, expected, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    CloseHandle(folder);
    const std::size_t nameLength = std::wcslen(slash + 1);
    if (at == 0 || at + 1 + nameLength >= kFinalPathCapacity)
        return Place::CannotTell;
    if (expected[at - 1] != L'\\')
        expected[at++] = L'\\';
    std::wmemcpy(expected + at, slash + 1, nameLength + 1);
    return CompareStringOrdinal(opened, -1, expected, -1, TRUE) == CSTR_EQUAL ? Place::Named : Place::Elsewhere;
}

} // namespace host
