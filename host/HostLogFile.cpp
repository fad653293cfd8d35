#include "host/HostLogFile.h"

#include "host/HostFinalPath.h"

#include <windows.h>

namespace host {
namespace {

// Opened with FILE_FLAG_OPEN_REPARSE_POINT, a link on Windows is the link itself and says
// so; under Wine only the file's real place tells. What cannot be told counts as a link.
bool MayBeLink(HANDLE file, const wchar_t* path)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;
    return PlaceOf(file, path) != Place::Named;
}

} // namespace

LogFile::~LogFile()
{
    if (handle_)
        CloseHandle(handle_);
}

FileStatus LogFile::CreateNew(const wchar_t* path)
{
    // Shared for reading, so that the player can look at it while the run goes on.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    handle_ = file;
    return FileStatus::Ok;
}

FileStatus LogFile::OpenToAppend(const wchar_t* name)
{
    // "log.txt" and ".\\log.txt" are in the current folder: the link test needs the folder.
    wchar_t path[kFinalPathCapacity];
    const DWORD length = GetFullPathNameW(name, kFinalPathCapacity, path, nullptr);
    if (length == 0 || length >= kFinalPathCapacity)
        return FileStatus::Other;
    // Never OPEN_ALWAYS: that would create the target of a link that points nowhere.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const FileStatus status = LastFileStatus();
        return status == FileStatus::NotFound ? CreateNew(path) : status;
    }
    if (MayBeLink(file, path)) {
        CloseHandle(file);
        return FileStatus::Link;
    }
    handle_ = file;
    return FileStatus::Ok;
}

bool LogFile::Append(const void* bytes, std::size_t size)
{
    DWORD written = 0;
    return handle_ && size <= MAXDWORD && WriteFile(handle_, bytes, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}

} // namespace host
