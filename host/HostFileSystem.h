#pragma once
#include "host/HostFinalPath.h"

#include <cstdint>

// File-system services of the patch engine, on wide paths throughout.
namespace host {

// What a file operation came to, sorted by what the player can do about it.
enum class FileStatus {
    Ok,
    NotFound,  // no such file or folder
    Exists,    // a file of that name is already there
    InUse,     // sharing or lock violation: another program holds the file
    Denied,    // access denied or write-protected medium
    DiskFull,
    Link,      // a symbolic link or junction where a file was expected: never followed
    Other,
};

// The status of the calling thread's last failed system call.
FileStatus LastFileStatus();

// Attributes of a file: NotFound when it is missing; readOnly set from FILE_ATTRIBUTE_READONLY.
FileStatus ReadFileAttributes(const wchar_t* path, bool* readOnly);

// What a name is itself, never what a link points to. Windows says a link is one in
// the link's own attributes; Wine and Proton show a Unix symbolic link as a plain file
// and follow it, which shows only in where the opened file really lies. CannotTell: the
// name is there but what it is could not be read (its attributes, or where it really
// lies): never a file of the program's own, never followed, never removed.
enum class NameKind {
    Absent,
    File,
    Folder,
    Link,  // a symbolic link or junction (on Windows), or a name that lies elsewhere (Wine)
    CannotTell,
};
NameKind KindOf(const wchar_t* path);
// The same for a name open as `file` (a HANDLE), opened with FILE_FLAG_OPEN_REPARSE_POINT.
NameKind KindOfHandle(void* file, const wchar_t* path);

// What an open name says of itself, as read from its handle. The decision is a plain
// function of these facts, so that a test can give it Windows' values for a link, which
// Wine cannot show.
struct HandleFacts {
    bool attributesRead = false;
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_*
    std::uint32_t reparseTag = 0;  // meaningful only with FILE_ATTRIBUTE_REPARSE_POINT
    NamePlace place = NamePlace::CannotTell;
};
NameKind KindFromFacts(const HandleFacts& facts);

// The flags with which every name the program may read, remove, move or copy from is
// opened: FILE_FLAG_OPEN_REPARSE_POINT added, so that on Windows a link is opened itself
// and says so in its attributes, instead of the file it points to.
std::uint32_t FlagsToOpenAName(std::uint32_t flags);

// Opens an existing file for writing with no sharing and closes it again: Ok when
// the file could be replaced now.
FileStatus ProbeExclusiveWrite(const wchar_t* path);

// Creates path, which must not exist, and has it deleted as it is closed: Ok when a
// new file could be made there. Nothing is left behind whatever the outcome.
FileStatus ProbeNewFile(const wchar_t* path);

// Free bytes for the caller on the volume of the folder; false when unknown.
bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes);

// An open file (a HANDLE), closed when its owner goes. Moves, never copies, so that
// exactly one owner closes it; the functions below open, use and flush it.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    void Close() noexcept;  // without flushing; nothing when not open

private:
    friend FileStatus CreateNewFile(const wchar_t* path, FileHandle& file);
    friend FileStatus OpenFileToRead(const wchar_t* path, FileHandle& file);
    friend FileStatus WriteWhole(FileHandle& file, const void* data, std::uint32_t size);
    friend FileStatus ReadChunk(FileHandle& file, void* buffer, std::uint32_t count, std::uint32_t* got);
    friend FileStatus FlushAndCloseFile(FileHandle& file);
    friend class FileLock;

    void* handle_ = nullptr;  // never INVALID_HANDLE_VALUE
};

// Creates path for writing by nobody else; Exists when a file of that name is there,
// which is never touched. On Ok the new file is in `file`, which must come empty.
FileStatus CreateNewFile(const wchar_t* path, FileHandle& file);
// Writes every byte or reports why not.
FileStatus WriteWhole(FileHandle& file, const void* data, std::uint32_t size);
// Puts the file's bytes on the disk, where a full or failing disk shows, and closes it
// whatever the outcome: the flush's failure first, else the close's.
FileStatus FlushAndCloseFile(FileHandle& file);

// Opens an existing file for reading, others may read too. On Ok the file is in `file`,
// which must come empty. A name that is not a plain file of its own (a link, or a name
// whose kind cannot be told) is never read through: Link.
FileStatus OpenFileToRead(const wchar_t* path, FileHandle& file);
// Reads up to count bytes; *got is 0 at the end of the file.
FileStatus ReadChunk(FileHandle& file, void* buffer, std::uint32_t count, std::uint32_t* got);

// Puts source in place of target in one step, written through to the disk. With
// replace, an existing target is replaced; without, Exists leaves both as they were.
// On failure the target is as it was. A source that is not a plain file of its own (a
// link, or a name whose kind cannot be told) is not moved: Link.
FileStatus MoveFileTo(const wchar_t* source, const wchar_t* target, bool replace);

// Copies source to target, which must not exist, and puts the copy on the disk. A source
// that is not a plain file of its own is not copied from: Link.
FileStatus CopyToNewFile(const wchar_t* source, const wchar_t* target);

// Removes the file: Ok, or why it is still there (NotFound when it never was). A link,
// or a name whose kind cannot be told, is never removed, nor what it points to: Link.
FileStatus RemoveFile(const wchar_t* path);

void PauseMilliseconds(unsigned milliseconds);

// A lock that is a file in the folder it guards: only those who may write there can
// hold it. The file is created new, shared with nobody, and removed when it is closed,
// also when its process ends however it ends. Given up at the end of the object.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Ok when held now; InUse when another process holds it; Exists when something of
    // that name is there that is no lock (a file with bytes, a folder, a link); never
    // waits. An empty file of that name that nobody holds, left by a power cut, is
    // taken over.
    FileStatus TryTake(const wchar_t* path);

private:
    FileHandle file_;
};

} // namespace host
