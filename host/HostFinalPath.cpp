#include "host/HostFinalPath.h"

#include <windows.h>

#include <cwchar>

namespace host {

bool LiesWhereNamed(const wchar_t* opened, std::size_t length, const wchar_t* path, bool unknown)
{
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    if (length == 0 || length >= kFinalPathCapacity || !slash)
        return unknown;
    // The folder with its separator: "C:" alone would be the current folder of C:.
    const std::size_t folderLength = static_cast<std::size_t>(slash - path) + 1;
    wchar_t expected[kFinalPathCapacity];
    if (folderLength >= kFinalPathCapacity)
        return unknown;
    std::wmemcpy(expected, path, folderLength);
    expected[folderLength] = L'\0';
    HANDLE folder = CreateFileW(expected, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return unknown;
    DWORD at = GetFinalPathNameByHandleW(folder, expected, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    CloseHandle(folder);
    const std::size_t nameLength = std::wcslen(slash + 1);
    if (at == 0 || at + 1 + nameLength >= kFinalPathCapacity)
        return unknown;
    if (expected[at - 1] != L'\\')
        expected[at++] = L'\\';
    std::wmemcpy(expected + at, slash + 1, nameLength + 1);
    return CompareStringOrdinal(opened, -1, expected, -1, TRUE) == CSTR_EQUAL;
}

} // namespace host
