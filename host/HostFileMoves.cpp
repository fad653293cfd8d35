#include "host/HostFileMoves.h"

#include "host/HostFileIo.h"
#include "host/HostNameKind.h"

#include <windows.h>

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

} // namespace

FileStatus MoveFileTo(const wchar_t* source, const wchar_t* target, bool replace)
{
    // Windows would move the link; Wine moves what it points to.
    const NameKind kind = KindOf(source);
    switch (kind) {
    case NameKind::Absent:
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
    const NameKind kind = KindOfOpen(file.Get(), path);
    return kind == NameKind::File ? RemoveOpenFile(file.Get()) : NotAPlainFile(kind);
}

} // namespace host
