#include "host/HostFinalPath.h"

#include "host/HostHandle.h"

#include <windows.h>

#include <cwchar>

namespace host {
namespace {

// Whether the opened file's own name, which differs from `path`'s last name only in case,
// is the name the folder lists for `path`. Windows gives a file by any case of its name,
// and the final path in the case on the disk; a folder that tells case apart (Wine, a
// case-sensitive folder) may hold a link under the one spelling to a file of the other.
bool ListedAs(const wchar_t* path, const wchar_t* openedName)
{
    WIN32_FIND_DATAW entry;
    const Owned<FolderSearch> search =
        OwnSearch(FindFirstFileExW(path, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    return search && std::wcscmp(entry.cFileName, openedName) == 0;
}

} // namespace

// Whether the open file is the one `path` names in its folder. A folder reached through a
// link on the way is the same for both. Wine 8 cannot give the final path of a file whose
// real path is long (ERROR_MORE_DATA whatever the buffer): that is CannotTell, never Named.
NamePlace PlaceOf(void* file, const wchar_t* path)
{
    wchar_t opened[kFinalPathCapacity];
    const DWORD openedLength = GetFinalPathNameByHandleW(file, opened, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    if (openedLength == 0 || openedLength >= kFinalPathCapacity || !slash)
        return NamePlace::CannotTell;
    // The folder with its separator: "C:" alone would be the current folder of C:.
    const std::size_t folderLength = static_cast<std::size_t>(slash - path) + 1;
    wchar_t expected[kFinalPathCapacity];
    if (folderLength >= kFinalPathCapacity)
        return NamePlace::CannotTell;
    std::wmemcpy(expected, path, folderLength);
    expected[folderLength] = L'\0';
    KernelHandle folder = OwnOpened(CreateFileW(expected, FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder)
        return NamePlace::CannotTell;
    DWORD at = GetFinalPathNameByHandleW(folder.Get(), expected, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    folder.Close();
    const std::size_t nameLength = std::wcslen(slash + 1);
    if (at == 0 || at + 1 + nameLength >= kFinalPathCapacity)
        return NamePlace::CannotTell;
    if (expected[at - 1] != L'\\')
        expected[at++] = L'\\';
    std::wmemcpy(expected + at, slash + 1, nameLength + 1);
    if (CompareStringOrdinal(opened, -1, expected, -1, TRUE) != CSTR_EQUAL)
        return NamePlace::Elsewhere;
    if (std::wcscmp(opened, expected) == 0)
        return NamePlace::Named;
    // Both folders come from the disk as it spells them: the same folder is spelt alike. One
    // that differs in case only is another folder of a disk that tells case apart.
    const wchar_t* openedName = std::wcsrchr(opened, L'\\');
    if (!openedName || std::wcsncmp(opened, expected, static_cast<std::size_t>(openedName - opened) + 1) != 0)
        return NamePlace::Elsewhere;
    return ListedAs(path, openedName + 1) ? NamePlace::Named : NamePlace::Elsewhere;
}

} // namespace host
