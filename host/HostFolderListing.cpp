#include "host/HostFolderListing.h"

#include "host/HostHandle.h"

#include <windows.h>

namespace host {

FileStatus ListFolder(const wchar_t* pattern, FolderVisitor& visitor)
{
    WIN32_FIND_DATAW entry;
    // Basic: no short names to fetch; large fetch: fewer trips for a full folder.
    const Owned<FolderSearch> search = OwnSearch(
        FindFirstFileExW(pattern, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search) {
        // An empty folder on some file systems: not even "." was found.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FileStatus::Ok : LastFileStatus();
    }
    do {
        const wchar_t* name = entry.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')))
            continue;
        visitor.Entry(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search.Get(), &entry));
    return GetLastError() == ERROR_NO_MORE_FILES ? FileStatus::Ok : LastFileStatus();
}

bool SameFileName(const wchar_t* left, const wchar_t* right)
{
    return CompareStringOrdinal(left, -1, right, -1, TRUE) == CSTR_EQUAL;
}

} // namespace host
