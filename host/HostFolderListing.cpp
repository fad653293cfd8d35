#include "host/HostFolderListing.h"

#include <windows.h>

namespace host {

FindHandle::~FindHandle()
{
    if (handle_)
        FindClose(handle_);
}

FindHandle& FindHandle::operator=(FindHandle&& other) noexcept
{
    if (this != &other) {
        if (handle_)
            FindClose(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

FileStatus ListFolder(const wchar_t* pattern, FolderVisitor& visitor)
{
    WIN32_FIND_DATAW entry;
    // Basic: no short names to fetch; large fetch: fewer trips for a full folder.
    HANDLE found = FindFirstFileExW(pattern, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
    if (found == INVALID_HANDLE_VALUE) {
        // An empty folder on some file systems: not even "." was found.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FileStatus::Ok : LastFileStatus();
    }
    const FindHandle search(found);
    do {
        const wchar_t* name = entry.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')))
            continue;
        visitor.Entry(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(found, &entry));
    return GetLastError() == ERROR_NO_MORE_FILES ? FileStatus::Ok : LastFileStatus();
}

bool SameFileName(const wchar_t* left, const wchar_t* right)
{
    return CompareStringOrdinal(left, -1, right, -1, TRUE) == CSTR_EQUAL;
}

} // namespace host
