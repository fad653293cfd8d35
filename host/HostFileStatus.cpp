#include "host/HostFileStatus.h"

#include <windows.h>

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
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return FileStatus::Exists;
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

FileStatus StatusOfCall(bool succeeded)
{
    return succeeded ? FileStatus::Ok : LastFileStatus();
}

void PauseMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

} // namespace host
