#include "host/HostLogFile.h"

#include "host/HostNameKind.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <utility>

namespace host {
namespace {

// Reads from the start: without FILE_WRITE_DATA every write still goes to the end. A
// UTF-8 byte-order mark may come first, as the program writes it to a new log.
bool BeginsWith(HANDLE file, const char* header, std::size_t size)
{
    static const char kMark[] = "\xEF\xBB\xBF";
    constexpr std::size_t kMarkSize = sizeof kMark - 1;
    char first[64];
    DWORD got = 0;
    if (size + kMarkSize > sizeof first ||
        !ReadFile(file, first, static_cast<DWORD>(size + kMarkSize), &got, nullptr))
        return false;
    std::size_t at = got >= kMarkSize && std::memcmp(first, kMark, kMarkSize) == 0 ? kMarkSize : 0;
    return got >= at + size && std::memcmp(first + at, header, size) == 0;
}

// A file on a disk: a pipe, a console or another device may hold a read, or a write,
// for ever.
bool OnADisk(HANDLE file)
{
    return GetFileType(file) == FILE_TYPE_DISK;
}

struct FolderId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
};

// The folder as a link on the way leads to it; NotFound when it is not there.
FileStatus IdOfFolder(const wchar_t* folder, FolderId& id)
{
    const KernelHandle opened = OwnOpened(CreateFileW(folder, FILE_READ_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened)
        return LastFileStatus();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return FileStatus::Other;
    id.volume = info.dwVolumeSerialNumber;
    id.high = info.nFileIndexHigh;
    id.low = info.nFileIndexLow;
    return FileStatus::Ok;
}

} // namespace

bool FullPathOf(const wchar_t* name, wchar_t* path, std::size_t capacity)
{
    const DWORD room = capacity < MAXDWORD ? static_cast<DWORD>(capacity) : MAXDWORD;
    const DWORD length = GetFullPathNameW(name, room, path, nullptr);
    return length != 0 && length < room;
}

FolderMatch FolderOfFile(const wchar_t* path, const wchar_t* folder)
{
    // The folder with its separator: "C:" alone would be the current folder of C:.
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    wchar_t parent[kFinalPathCapacity];
    const std::size_t length = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
    if (length == 0 || length >= kFinalPathCapacity)
        return FolderMatch::CannotTell;
    std::wmemcpy(parent, path, length);
    parent[length] = L'\0';
    FolderId file, other;
    const FileStatus fileFolder = IdOfFolder(parent, file);
    const FileStatus otherFolder = IdOfFolder(folder, other);
    // A folder that is not there holds nothing: no log is made in it, nor any file of the game.
    if (fileFolder == FileStatus::NotFound || otherFolder == FileStatus::NotFound)
        return FolderMatch::Other;
    if (fileFolder != FileStatus::Ok || otherFolder != FileStatus::Ok)
        return FolderMatch::CannotTell;
    return file.volume == other.volume && file.high == other.high && file.low == other.low ? FolderMatch::Same
                                                                                             : FolderMatch::Other;
}

FileStatus LogFile::CreateNew(const wchar_t* path)
{
    // Shared for reading, so that the player can look at it while the run goes on.
    FileHandle file =
        OwnOpened(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return LastFileStatus();
    file_ = std::move(file);
    new_ = true;
    return FileStatus::Ok;
}

FileStatus LogFile::OpenToAppend(const wchar_t* name, const char* header, std::size_t headerSize)
{
    // "log.txt" and ".\\log.txt" are in the current folder: the link test needs the folder.
    wchar_t path[kFinalPathCapacity];
    if (!FullPathOf(name, path, kFinalPathCapacity))
        return FileStatus::Other;
    // Never OPEN_ALWAYS: that would create the target of a link that points nowhere. Opened
    // as every name the program looks at is, so that on Windows a link is the link itself.
    FileHandle file = OpenName(path, FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, 0);
    if (!file) {
        const FileStatus status = LastFileStatus();
        return status == FileStatus::NotFound ? CreateNew(path) : status;
    }
    if (!OnADisk(file.Get()))
        return FileStatus::Other;
    // What cannot be told counts as a link.
    const NameKind kind = KindOfOpen(file.Get(), path);
    if (kind != NameKind::File)
        return NotAPlainFile(kind);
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
