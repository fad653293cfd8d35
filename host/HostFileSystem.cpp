#include "host/HostFileSystem.h"

#include <windows.h>

#include <cstdio>

namespace host {
namespace {

FileStatus StatusOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return FileStatus::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FileStatus::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileStatus::InUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileStatus::Denied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileStatus::DiskFull;
    default:
        return FileStatus::Other;
    }
}

} // namespace

FileStatus LastFileStatus()
{
    FileStatus status = StatusOf(GetLastError());
    return status == FileStatus::Ok ? FileStatus::Other : status;
}

FileStatus ReadFileAttributes(const wchar_t* path, bool* readOnly)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastFileStatus();
    *readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return FileStatus::Ok;
}

FileStatus ProbeExclusiveWrite(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    CloseHandle(file);
    return FileStatus::Ok;
}

bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr))
        return false;
    *bytes = available.QuadPart;
    return true;
}

FileStatus MoveReplacing(const wchar_t* source, const wchar_t* target)
{
    if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FileStatus::Ok;
    return LastFileStatus();
}

FileStatus CopyReplacing(const wchar_t* source, const wchar_t* target)
{
    if (CopyFileExW(source, target, nullptr, nullptr, nullptr, COPY_FILE_NO_BUFFERING))
        return FileStatus::Ok;
    return LastFileStatus();
}

bool CreateTempFileIn(const wchar_t* folder, const wchar_t* prefix, std::wstring* created)
{
    wchar_t buffer[MAX_PATH] = {};
    if (GetTempFileNameW(folder, prefix, 0, buffer) == 0)
        return false;
    buffer[MAX_PATH - 1] = L'\0';
    *created = buffer;
    return true;
}

bool FileExists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

void DeleteFileQuietly(const wchar_t* path)
{
    DeleteFileW(path);
}

void RemoveFileQuietly(const wchar_t* path)
{
    _wremove(path);
}

void PauseMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

FileReader::~FileReader()
{
    if (handle_)
        CloseHandle(handle_);
}

bool FileReader::Open(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    if (handle_)
        CloseHandle(handle_);
    handle_ = file;
    return true;
}

bool FileReader::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    DWORD read = 0;
    *got = 0;
    if (!handle_ || !::ReadFile(handle_, buffer, count, &read, nullptr))
        return false;
    *got = read;
    return true;
}

} // namespace host
