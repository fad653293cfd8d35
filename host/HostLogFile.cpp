#include "host/HostLogFile.h"

#include "host/HostNameKind.h"

#include <windows.h>

#include <utility>

namespace host {
namespace {

// Reads from the start: without FILE_WRITE_DATA every write still goes to the end.
bool BeginsWith(HANDLE file, const char* header, std::size_t size)
{
    char first[64];
    DWORD got = 0;
    if (size > sizeof first || !ReadFile(file, first, static_cast<DWORD>(size), &got, nullptr) || got != size)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (first[i] != header[i])
            return false;
    }
    return true;
}

} // namespace

FileStatus LogFile::CreateNew(const wchar_t* path)
{
    // Shared for reading, so that the player can look at it while the run goes on.
    FileHandle file =
        OwnOpened(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return LastFileStatus();
    file_ = std::move(file);
    return FileStatus::Ok;
}

FileStatus LogFile::OpenToAppend(const wchar_t* name, const char* header, std::size_t headerSize)
{
    // "log.txt" and ".\\log.txt" are in the current folder: the link test needs the folder.
    wchar_t path[kFinalPathCapacity];
    const DWORD length = GetFullPathNameW(name, kFinalPathCapacity, path, nullptr);
    if (length == 0 || length >= kFinalPathCapacity)
        return FileStatus::Other;
    // Never OPEN_ALWAYS: that would create the target of a link that points nowhere.
    FileHandle file = OwnOpened(CreateFileW(path, FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        const FileStatus status = LastFileStatus();
        return status == FileStatus::NotFound ? CreateNew(path) : status;
    }
    // What cannot be told counts as a link.
    if (KindOfOpen(file.Get(), path) != NameKind::File)
        return FileStatus::Link;
    // A game's archive or the player's own file would be changed by a single line.
    if (!BeginsWith(file.Get(), header, headerSize))
        return FileStatus::Exists;
    file_ = std::move(file);
    return FileStatus::Ok;
}

bool LogFile::Append(const void* bytes, std::size_t size)
{
    DWORD written = 0;
    return file_ && size <= MAXDWORD && WriteFile(file_.Get(), bytes, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}

} // namespace host
