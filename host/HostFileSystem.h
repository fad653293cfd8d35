#pragma once
#include <cstdint>
#include <string>

// File-system services of the patch engine, on wide paths throughout.
namespace host {

// What a file operation came to, sorted by what the player can do about it.
enum class FileStatus {
    Ok,
    NotFound,  // no such file or folder
    InUse,     // sharing or lock violation: another program holds the file
    Denied,    // access denied or write-protected medium
    DiskFull,
    Other,
};

// The status of the calling thread's last failed system call.
FileStatus LastFileStatus();

// Attributes of a file: NotFound when it is missing; readOnly set from FILE_ATTRIBUTE_READONLY.
FileStatus ReadFileAttributes(const wchar_t* path, bool* readOnly);

// Opens an existing file for writing with no sharing and closes it again: Ok when
// the file could be replaced now.
FileStatus ProbeExclusiveWrite(const wchar_t* path);

// Free bytes for the caller on the volume of the folder; false when unknown.
bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes);

// Puts source in place of target in one step (replacing it), written through to the disk.
// On failure the target is as it was.
FileStatus MoveReplacing(const wchar_t* source, const wchar_t* target);

// Copies source over target (created or replaced), written through to the disk.
FileStatus CopyReplacing(const wchar_t* source, const wchar_t* target);

// GetTempFileNameW with unique number 0; the path it reports goes to *created.
bool CreateTempFileIn(const wchar_t* folder, const wchar_t* prefix, std::wstring* created);

bool FileExists(const wchar_t* path);

// DeleteFileW and _wremove: results are of no interest to the callers.
void DeleteFileQuietly(const wchar_t* path);
void RemoveFileQuietly(const wchar_t* path);

void PauseMilliseconds(unsigned milliseconds);

// A file opened for reading, closed at the end of the object.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool Open(const wchar_t* path);
    // Reads up to count bytes; false on a read error. *got is 0 at the end of the file.
    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got);

private:
    void* handle_ = nullptr;
};

} // namespace host
