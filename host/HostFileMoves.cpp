#include "host/HostFileMoves.h"

#include "host/HostFileIo.h"
#include "host/HostHash.h"
#include "host/HostNameKind.h"

#include <windows.h>

#include <cstring>
#include <utility>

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
    const NameKind kind = KindOf(source);
    switch (kind) {
    case NameKind::None:
        return FileStatus::NotFound;
    case NameKind::Link:
    case NameKind::CannotTell:
        return NotAPlainFile(kind);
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
    FileHandle from;
    FileStatus status = OpenPlainFile(source, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN, from);
    if (status != FileStatus::Ok)
        return status;
    // Made by this call and written through its own handle, so that a copy cut short (a
    // full disk, a failing flush) is removed by that handle: it is never left for the
    // next run to meet, and no other file of the name is ever touched.
    FileHandle to = OwnOpened(
        CreateFileW(target, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!to)
        return LastFileStatus();
    unsigned char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from.Get(), chunk, sizeof chunk, &got, nullptr)) {
            status = LastFileStatus();
            break;
        }
        if (got == 0)
            break;
        status = WriteWhole(to, chunk, got);
        if (status != FileStatus::Ok)
            break;
    }
    FILETIME created, accessed, written;
    if (status == FileStatus::Ok && GetFileTime(from.Get(), &created, &accessed, &written))
        SetFileTime(to.Get(), &created, &accessed, &written);
    // The copy's bytes reach the disk only with a flush of its own.
    if (status == FileStatus::Ok)
        status = StatusOfCall(FlushFileBuffers(to.Get()) != FALSE);
    if (status != FileStatus::Ok) {
        // The caller (and the log) read the failure's own error code, not the cleanup's.
        const DWORD error = GetLastError();
        RemoveOpenFile(to.Get());
        to.Close();
        from.Close();
        SetLastError(error);
        return status;
    }
    return StatusOfCall(to.Close());
}

FileStatus RemoveFile(const wchar_t* path)
{
    // Opened as a link where it is one; a folder is refused here as DeleteFileW refuses it.
    const FileHandle file =
        OpenName(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (!file)
        return LastFileStatus();
    const NameKind kind = KindOfOpen(file.Get(), path);
    return kind == NameKind::File ? RemoveOpenFile(file.Get()) : NotAPlainFile(kind);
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

FileStatus OpenFileToRemove(const HeldFolder& folder, const wchar_t* path, FileHandle& file)
{
    // As RemoveFileHolding opens it, but held from the look at its bytes to its removal,
    // so that they need not be read again. A file another program holds for writing,
    // or shares with nobody, is refused here.
    return OpenPlainFile(folder, path, DELETE | GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN, file);
}

FileStatus RemoveHeldFile(FileHandle& file, std::uint64_t size)
{
    const FileHandle held = std::move(file);
    if (!held)
        return FileStatus::Other;
    // Windows lets nobody write it while it is held; a program beyond its sharing (a Unix
    // one beside Wine) still could, and the length is a look that costs no read.
    LARGE_INTEGER now{};
    if (!GetFileSizeEx(held.Get(), &now))
        return LastFileStatus();
    if (static_cast<std::uint64_t>(now.QuadPart) != size)
        return FileStatus::Exists;
    return RemoveOpenFile(held.Get());
}

FileStatus RemoveAndCloseFile(FileHandle& file)
{
    const FileStatus removed = RemoveOpenFile(file.Get());
    const FileStatus closed = StatusOfCall(file.Close());
    return removed != FileStatus::Ok ? removed : closed;
}

} // namespace host
