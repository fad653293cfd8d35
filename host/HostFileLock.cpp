#include "host/HostFileLock.h"

#include "host/HostNameKind.h"

#include <windows.h>

#include <utility>

namespace host {
namespace {

// Only an empty file is a lock a power cut left: anything else is not ours to remove.
bool TakeOverLeftLock(HANDLE file, const wchar_t* path)
{
    LARGE_INTEGER size{};
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    return KindOfOpen(file, path) == NameKind::File && GetFileSizeEx(file, &size) && size.QuadPart == 0 &&
           SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
}

// Why a lock's name that exists could not be opened: a folder or a link is nobody's
// lock; a file refused is held, or being removed by a holder that has just let go of it.
FileStatus RefusedLockStatus(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    const bool plainFile = attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    return attributes == INVALID_FILE_ATTRIBUTES || plainFile ? FileStatus::InUse : FileStatus::Exists;
}

} // namespace

FileStatus FileLock::TryTake(const wchar_t* path)
{
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    // Twice: a holder may let go between the two opens below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        FileHandle created = OwnOpened(CreateFileW(path, access, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (created) {
            file_ = std::move(created);
            return FileStatus::Ok;
        }
        FileStatus status = LastFileStatus();
        if (status != FileStatus::Exists)
            return status;
        FileHandle left = OpenName(path, access, 0, 0);
        if (!left) {
            status = LastFileStatus();
            if (status == FileStatus::NotFound)
                continue;
            return status == FileStatus::Denied ? RefusedLockStatus(path) : status;
        }
        if (!TakeOverLeftLock(left.Get(), path))
            return FileStatus::Exists;
        file_ = std::move(left);
        return FileStatus::Ok;
    }
    // Taken, yet not there to open: a link to nothing.
    return FileStatus::Exists;
}

} // namespace host
