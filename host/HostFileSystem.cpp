#include "host/HostFileSystem.h"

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

FileStatus Succeeded(BOOL ok)
{
    return ok ? FileStatus::Ok : LastFileStatus();
}

FileStatus FlushAndClose(HANDLE file)
{
    FileStatus flushed = Succeeded(FlushFileBuffers(file));
    FileStatus closed = Succeeded(CloseHandle(file));
    return flushed != FileStatus::Ok ? flushed : closed;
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

FileStatus ProbeNewFile(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    // Wine hands out a handle on a read-only mount without making any file.
    bool made = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    CloseHandle(file);
    return made ? FileStatus::Ok : FileStatus::Denied;
}

bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr))
        return false;
    *bytes = available.QuadPart;
    return true;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = nullptr;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void FileHandle::Close() noexcept
{
    if (handle_)
        CloseHandle(handle_);
    handle_ = nullptr;
}

FileStatus CreateNewFile(const wchar_t* path, FileHandle& file)
{
    HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    file.handle_ = handle;
    return FileStatus::Ok;
}

FileStatus WriteWhole(FileHandle& file, const void* data, std::uint32_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file.handle_, bytes, size, &written, nullptr))
            return LastFileStatus();
        // A write that accepts nothing and reports no error would loop for ever.
        if (written == 0)
            return FileStatus::DiskFull;
        bytes += written;
        size -= written;
    }
    return FileStatus::Ok;
}

FileStatus FlushAndCloseFile(FileHandle& file)
{
    HANDLE handle = file.handle_;
    file.handle_ = nullptr;
    return FlushAndClose(handle);
}

FileStatus OpenFileToRead(const wchar_t* path, FileHandle& file)
{
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    file.handle_ = handle;
    return FileStatus::Ok;
}

FileStatus ReadChunk(FileHandle& file, void* buffer, std::uint32_t count, std::uint32_t* got)
{
    DWORD read = 0;
    *got = 0;
    if (!ReadFile(file.handle_, buffer, count, &read, nullptr))
        return LastFileStatus();
    *got = read;
    return FileStatus::Ok;
}

FileStatus MoveFileTo(const wchar_t* source, const wchar_t* target, bool replace)
{
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return Succeeded(MoveFileExW(source, target, flags));
}

FileStatus CopyToNewFile(const wchar_t* source, const wchar_t* target)
{
    if (!CopyFileExW(source, target, nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_NO_BUFFERING))
        return LastFileStatus();
    // The copy's size and attributes reach the disk only with a flush of its own.
    HANDLE copy = CreateFileW(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    FileStatus status = copy == INVALID_HANDLE_VALUE ? LastFileStatus() : FlushAndClose(copy);
    // The copy is this call's own: a copy that may not be on the disk is no copy.
    if (status != FileStatus::Ok)
        DeleteFileW(target);
    return status;
}

FileStatus RemoveFile(const wchar_t* path)
{
    return Succeeded(DeleteFileW(path));
}

void PauseMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

FileStatus FileLock::TryTake(const wchar_t* path)
{
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    HANDLE file = CreateFileW(path, access, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        file_.handle_ = file;
        return FileStatus::Ok;
    }
    FileStatus status = LastFileStatus();
    if (status != FileStatus::Exists)
        return status;
    file = CreateFileW(path, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        status = LastFileStatus();
        // Held, or being removed by a holder that has just let go of it.
        return status == FileStatus::Denied ? FileStatus::InUse : status;
    }
    // Only an empty file is a lock a power cut left: anything else is not ours to remove.
    LARGE_INTEGER size{};
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    if (!GetFileSizeEx(file, &size) || size.QuadPart != 0 ||
        !SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove)) {
        CloseHandle(file);
        return FileStatus::Exists;
    }
    file_.handle_ = file;
    return FileStatus::Ok;
}

} // namespace host
