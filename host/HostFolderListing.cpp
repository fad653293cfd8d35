#include "host/HostFolderListing.h"

#include <windows.h>

namespace host {

namespace {

// An open folder search, closed at the end of the object.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() { FindClose(handle_); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

private:
    HANDLE handle_;  // never INVALID_HANDLE_VALUE
};

} // namespace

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
