#include "host/HostFileMoves.h"

#include "host/HostFileIo.h"
#include "host/HostHash.h"
#include "host/HostNameKind.h"

#include <windows.h>

#include <cstring>

namespace host {
namespace {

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
    return StatusOfCall(SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove) != FALSE);
}

// Whether the open file holds exactly `bytes`; false with the last error set where it
// could not be read.
bool HoldsBytes(HANDLE file, const FileBytes& bytes, bool& read)
{
    read = false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return false;
    read = true;
    if (static_cast<std::uint64_t>(size.QuadPart) != bytes.size)
        return false;
    Sha256 sha;
    unsigned char buffer[16 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            read = false;
            return false;
        }
        if (got == 0)
            break;
        total += got;
        // Nobody may write it, but a file that grows anyway is not the one measured.
        if (total > bytes.size || !sha.Add(buffer, got))
            return false;
    }
    unsigned char digest[32];
    if (total != bytes.size || !sha.Finish(digest))
        return false;
    return std::memcmp(digest, bytes.sha256, sizeof digest) == 0;
}

} // namespace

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
    return StatusOfCall(MoveFileExW(source, target, flags) != FALSE);
}

FileStatus CopyToNewFile(const wchar_t* source, const wchar_t* target)
{
    // Held open, shared for reading only, while it is copied: the name cannot be made a
    // link in between.
    FileHandle held;
    const FileStatus plain = OpenPlainFile(source, FILE_SHARE_READ, 0, held);
    if (plain != FileStatus::Ok)
        return plain;
    const BOOL copied =
        CopyFileExW(source, target, nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_NO_BUFFERING);
    const DWORD error = GetLastError();
    held.Close();
    if (!copied) {
        SetLastError(error);
        return LastFileStatus();
    }
    // The copy's size and attributes reach the disk only with a flush of its own.
    FileHandle copy =
        OwnOpened(CreateFileW(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const FileStatus status = copy ? FlushAndCloseFile(copy) : LastFileStatus();
    // The copy is this call's own: a copy that may not be on the disk is no copy.
    if (status != FileStatus::Ok)
        DeleteFileW(target);
    return status;
}

FileStatus RemoveFile(const wchar_t* path)
{
    // Opened as a link where it is one; a folder is refused here as DeleteFileW refuses it.
    const FileHandle file =
        OpenName(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (!file)
        return LastFileStatus();
    return KindOfOpen(file.Get(), path) == NameKind::File ? RemoveOpenFile(file.Get()) : FileStatus::Link;
}

FileStatus RemoveFileHolding(const wchar_t* path, const FileBytes& bytes)
{
    // Shared for reading only: nobody writes, renames or removes it between the look at its
    // bytes and their removal. A file the game holds open for writing is refused here.
    const FileHandle file = OpenName(path, DELETE | GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!file)
        return LastFileStatus();
    if (KindOfOpen(file.Get(), path) != NameKind::File)
        return FileStatus::Link;
    bool read = false;
    if (!HoldsBytes(file.Get(), bytes, read))
        return read ? FileStatus::Exists : LastFileStatus();
    return RemoveOpenFile(file.Get());
}

} // namespace host
