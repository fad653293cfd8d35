#include "host/HostFileSystem.h"

#include "host/HostFinalPath.h"

#include <windows.h>

namespace host {
namespace {

constexpr DWORD kAnyShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

HANDLE OpenAsLink(const wchar_t* path, DWORD access, DWORD share, DWORD flags)
{
    return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FlagsToOpenAName(flags), nullptr);
}

// Opens path for reading as OpenAsLink does; a name that is not a plain file of its own
// is closed again: Link.
FileStatus OpenPlainFile(const wchar_t* path, DWORD share, DWORD flags, HANDLE* opened)
{
    HANDLE file = OpenAsLink(path, GENERIC_READ, share, flags);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    if (KindOfHandle(file, path) != NameKind::File) {
        CloseHandle(file);
        return FileStatus::Link;
    }
    *opened = file;
    return FileStatus::Ok;
}

// Removes the open file by its handle, as DeleteFileW does by name: at once where the
// file system can, else as its last handle closes.
FileStatus RemoveOpenFile(HANDLE file)
{
    // FileDispositionInfoEx (Windows 10 1709 and later), beyond the Windows 7 headers:
    // delete, and free the name now.
    const auto dispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    DWORD now = 0x1 | 0x2;
    if (SetFileInformationByHandle(file, dispositionEx, &now, sizeof now))
        return FileStatus::Ok;
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    return Succeeded(SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove));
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

// What the open file is. `file` was opened with FILE_FLAG_OPEN_REPARSE_POINT: on Windows
// a link is then the link itself, and says so. Wine follows it all the same; there only
// the file's real place tells it from the name's.
NameKind KindOfHandle(void* file, const wchar_t* path)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    HandleFacts facts;
    facts.attributesRead = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) != FALSE;
    facts.attributes = tag.FileAttributes;
    facts.reparseTag = tag.ReparseTag;
    if (facts.attributesRead)
        facts.place = PlaceOf(file, path);
    return KindFromFacts(facts);
}

NameKind KindFromFacts(const HandleFacts& facts)
{
    if (!facts.attributesRead)
        return NameKind::CannotTell;
    // A symbolic link or a junction; other reparse points (a cloud file's placeholder,
    // a deduplicated file) are the file itself.
    if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(facts.reparseTag))
        return NameKind::Link;
    switch (facts.place) {
    case NamePlace::Elsewhere:
        return NameKind::Link;
    case NamePlace::CannotTell:
        return NameKind::CannotTell;
    case NamePlace::Named:
        break;
    }
    return (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Folder : NameKind::File;
}

std::uint32_t FlagsToOpenAName(std::uint32_t flags)
{
    return FILE_FLAG_OPEN_REPARSE_POINT | flags;
}

NameKind KindOf(const wchar_t* path)
{
    HANDLE file = OpenAsLink(path, FILE_READ_ATTRIBUTES, kAnyShare, FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus() == FileStatus::NotFound ? NameKind::Absent : NameKind::CannotTell;
    const NameKind kind = KindOfHandle(file, path);
    CloseHandle(file);
    return kind;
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
    HANDLE handle = nullptr;
    const FileStatus status = OpenPlainFile(path, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN, &handle);
    if (status == FileStatus::Ok)
        file.handle_ = handle;
    return status;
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
    // Windows would move the link; Wine moves what it points to.
    switch (KindOf(source)) {
    case NameKind::Absent:
        return FileStatus::NotFound;
    case NameKind::Link:
    case NameKind::CannotTell:
        return FileStatus::Link;
    case NameKind::File:
    case NameKind::Folder:
        break;
    }
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return Succeeded(MoveFileExW(source, target, flags));
}

FileStatus CopyToNewFile(const wchar_t* source, const wchar_t* target)
{
    // Held open, shared for reading only, while it is copied: the name cannot be made a
    // link in between.
    HANDLE held = nullptr;
    const FileStatus plain = OpenPlainFile(source, FILE_SHARE_READ, 0, &held);
    if (plain != FileStatus::Ok)
        return plain;
    const BOOL copied =
        CopyFileExW(source, target, nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_NO_BUFFERING);
    const DWORD error = GetLastError();
    CloseHandle(held);
    if (!copied) {
        SetLastError(error);
        return LastFileStatus();
    }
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
    // Opened as a link where it is one; a folder is refused here as DeleteFileW refuses it.
    HANDLE file = OpenAsLink(path, DELETE | FILE_READ_ATTRIBUTES, kAnyShare, 0);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileStatus();
    const FileStatus status = KindOfHandle(file, path) == NameKind::File ? RemoveOpenFile(file) : FileStatus::Link;
    CloseHandle(file);
    return status;
}

void PauseMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

FileStatus FileLock::TryTake(const wchar_t* path)
{
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    // Twice: a holder may let go between the two opens below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HANDLE file = CreateFileW(path, access, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_.handle_ = file;
            return FileStatus::Ok;
        }
        FileStatus status = LastFileStatus();
        if (status != FileStatus::Exists)
            return status;
        file = OpenAsLink(path, access, 0, 0);
        if (file == INVALID_HANDLE_VALUE) {
            status = LastFileStatus();
            if (status == FileStatus::NotFound)
                continue;
            if (status != FileStatus::Denied)
                return status;
            // A folder or a link is nobody's lock; a file refused is held, or being
            // removed by a holder that has just let go of it.
            const DWORD attributes = GetFileAttributesW(path);
            const bool plainFile = attributes != INVALID_FILE_ATTRIBUTES &&
                                   (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
            return attributes == INVALID_FILE_ATTRIBUTES || plainFile ? FileStatus::InUse : FileStatus::Exists;
        }
        // Only an empty file is a lock a power cut left: anything else is not ours to remove.
        LARGE_INTEGER size{};
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        if (KindOfHandle(file, path) != NameKind::File || !GetFileSizeEx(file, &size) || size.QuadPart != 0 ||
            !SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove)) {
            CloseHandle(file);
            return FileStatus::Exists;
        }
        file_.handle_ = file;
        return FileStatus::Ok;
    }
    // Taken, yet not there to open: a link to nothing.
    return FileStatus::Exists;
}

} // namespace host
