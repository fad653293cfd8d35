#include "host/HostFinalPath.h"

#include <windows.h>

#include <cwchar>
#include <utility>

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

// Opens the folder of `path`'s first `length` characters (its separator among them: "C:"
// alone would be the current folder of C:) to read its place, with the access and sharing
// given.
KernelHandle OpenFolder(const wchar_t* path, std::size_t length, DWORD access, DWORD share)
{
    wchar_t folder[kFinalPathCapacity];
    if (length + 1 >= kFinalPathCapacity)
        return KernelHandle();
    std::wmemcpy(folder, path, length);
    folder[length] = L'\0';
    return OwnOpened(CreateFileW(folder, access, share, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Where the open `folder` lies, with its separator, into `place`; 0 where it cannot be read.
std::size_t PlaceOfFolder(void* folder, wchar_t (&place)[kFinalPathCapacity])
{
    DWORD length = GetFinalPathNameByHandleW(folder, place, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    if (length == 0 || length + 1 >= kFinalPathCapacity)
        return 0;
    if (place[length - 1] != L'\\') {
        place[length++] = L'\\';
        place[length] = L'\0';
    }
    return length;
}

// Whether the open file lies at `name` in the folder whose place is `folderPlace` (with its
// separator), `path` being the name it was opened by. Wine 8 cannot give the final path of a
// file whose real path is long (ERROR_MORE_DATA whatever the buffer): that is CannotTell,
// never Named.
NamePlace PlaceIn(void* file, const wchar_t* path, const wchar_t* folderPlace, std::size_t placeLength,
                  const wchar_t* name)
{
    wchar_t opened[kFinalPathCapacity];
    const DWORD openedLength = GetFinalPathNameByHandleW(file, opened, kFinalPathCapacity, FILE_NAME_NORMALIZED);
    const std::size_t nameLength = std::wcslen(name);
    if (openedLength == 0 || openedLength >= kFinalPathCapacity || placeLength + nameLength >= kFinalPathCapacity)
        return NamePlace::CannotTell;
    wchar_t expected[kFinalPathCapacity];
    std::wmemcpy(expected, folderPlace, placeLength);
    std::wmemcpy(expected + placeLength, name, nameLength + 1);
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

} // namespace

// Whether the open file is the one `path` names in its folder. A folder reached through a
// link on the way is the same for both.
NamePlace PlaceOf(void* file, const wchar_t* path)
{
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    if (!slash)
        return NamePlace::CannotTell;
    const KernelHandle folder = OpenFolder(path, static_cast<std::size_t>(slash - path) + 1, FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    wchar_t place[kFinalPathCapacity];
    const std::size_t placeLength = folder ? PlaceOfFolder(folder.Get(), place) : 0;
    if (placeLength == 0)
        return NamePlace::CannotTell;
    return PlaceIn(file, path, place, placeLength, slash + 1);
}

bool HeldFolder::Hold(const wchar_t* folder)
{
    held_.Close();
    pathLength_ = placeLength_ = 0;
    std::size_t length = std::wcslen(folder);
    while (length > 0 && folder[length - 1] == L'\\')
        --length;
    if (length == 0 || length + 1 >= kFinalPathCapacity)
        return false;
    std::wmemcpy(path_, folder, length);
    path_[length] = L'\\';
    // Shared for everything but what would move it away. An open for its attributes alone
    // would bind nobody: Windows weighs the sharing of an open that may read.
    KernelHandle opened =
        OpenFolder(path_, length + 1, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const std::size_t placeLength = opened ? PlaceOfFolder(opened.Get(), place_) : 0;
    if (placeLength == 0)
        return false;
    held_ = std::move(opened);
    pathLength_ = length;
    placeLength_ = placeLength;
    return true;
}

NamePlace HeldFolder::PlaceOf(void* file, const wchar_t* path) const
{
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    const bool inHeld = held_ && slash && static_cast<std::size_t>(slash - path) == pathLength_ &&
                        std::wcsncmp(path, path_, pathLength_) == 0;
    return inHeld ? PlaceIn(file, path, place_, placeLength_, slash + 1) : host::PlaceOf(file, path);
}

} // namespace host
