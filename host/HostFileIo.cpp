/*
 * Works on files through Win32 handles and turns a failed call into a FileStatus right away,
 * before another call can change the thread's last error. CreateNewFile, WriteWhole and
 * FlushToReadBack work on one handle in that order; ReadChunk then gets the bytes from the start,
 * and CloseFileHandle ends it. The file position lives in the handle and carries over from call to
 * call. A probe keeps nothing open, so its answer holds only for that moment.
 */
#include "host/HostFileIo.h"

#include "host/HostNameKind.h"

#include <windows.h>

#include <utility>

namespace host {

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
    // OPEN_EXISTING leaves the bytes as they are, and share mode 0 makes the open fail while
    // another program has the file open to read or write.
    const FileHandle file =
        OwnOpened(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? FileStatus::Ok : LastFileStatus();
}

FileStatus ProbeNewFile(const wchar_t* path)
{
    FileHandle file = OwnOpened(CreateFileW(path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file)
        return LastFileStatus();
    // Wine hands out a handle on a read-only mount without making any file.
    const bool made = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    // Closed only after the look at the name: closing deletes the file, and it would then seem
    // never made.
    file.Close();
    return made ? FileStatus::Ok : FileStatus::Denied;
}

bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes)
{
    ULARGE_INTEGER available;
    // This value respects the caller's disk quota, so it can be lower than the volume's total free
    // space.
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr))
        return false;
    *bytes = available.QuadPart;
    return true;
}

FileStatus CreateNewFile(const wchar_t* path, FileHandle& file)
{
    // Unshared, and read back and removed through this handle: nobody can put other bytes
    // under the name before its maker has proven or removed its own.
    FileHandle created = OwnOpened(CreateFileW(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!created)
        return LastFileStatus();
    // Moved only on success: after a failure `file` still holds what it held before.
    file = std::move(created);
    return FileStatus::Ok;
}

FileStatus WriteWhole(FileHandle& file, const void* data, std::uint32_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // WriteFile may take only a part: with 60 of 100 bytes written, the pointer moves on by 60 and
    // 40 remain. A size of 0 gives Ok without a write.
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file.Get(), bytes, size, &written, nullptr))
            return LastFileStatus();
        // A write that accepts nothing and reports no error would loop for ever.
        if (written == 0)
            return FileStatus::DiskFull;
        bytes += written;
        size -= written;
    }
    return FileStatus::Ok;
}

FileStatus FlushToReadBack(FileHandle& file)
{
    if (!FlushFileBuffers(file.Get()))
        return LastFileStatus();
    // Writing left the position at the end, where the first ReadChunk would get 0 bytes.
    LARGE_INTEGER start{};
    return StatusOfCall(SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) != FALSE);
}

FileStatus CloseFileHandle(FileHandle& file)
{
    return StatusOfCall(file.Close());
}

FileStatus OpenFileToRead(const wchar_t* path, FileHandle& file)
{
    return OpenPlainFile(path, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN, file);
}

FileStatus ReadChunk(FileHandle& file, void* buffer, std::uint32_t count, std::uint32_t* got)
{
    DWORD read = 0;
    *got = 0;
    if (!ReadFile(file.Get(), buffer, count, &read, nullptr))
        return LastFileStatus();
    *got = read;
    return FileStatus::Ok;
}

FileStatus FileSize(FileHandle& file, std::uint64_t* size)
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file.Get(), &bytes))
        return LastFileStatus();
    *size = static_cast<std::uint64_t>(bytes.QuadPart);
    return FileStatus::Ok;
}

} // namespace host
