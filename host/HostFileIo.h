#pragma once
#include "host/HostFileStatus.h"
#include "host/HostHandle.h"

#include <cstdint>

// Files opened, read, written and put on the disk by handle, and the probes that ask
// whether a file could be written now.
namespace host {

// Attributes of a file: NotFound when it is missing; readOnly set from FILE_ATTRIBUTE_READONLY.
FileStatus ReadFileAttributes(const wchar_t* path, bool* readOnly);

// Opens an existing file for writing with no sharing and closes it again: Ok when
// the file could be replaced now.
FileStatus ProbeExclusiveWrite(const wchar_t* path);

// Creates path, which must not exist, and has it deleted as it is closed: Ok when a
// new file could be made there. Nothing is left behind whatever the outcome.
FileStatus ProbeNewFile(const wchar_t* path);

// Free bytes for the caller on the volume of the folder; false when unknown.
bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes);

// Creates path to be read, written and removed through `file` by nobody else; Exists when
// a file of that name is there, which is never touched. On Ok the new file is in `file`.
FileStatus CreateNewFile(const wchar_t* path, FileHandle& file);
// Writes every byte or reports why not.
FileStatus WriteWhole(FileHandle& file, const void* data, std::uint32_t size);
// Puts the file's bytes on the disk, where a full or failing disk shows, and sets it to be
// read again from its start; it stays open.
FileStatus FlushToReadBack(FileHandle& file);
// Closes the file: Ok, or why the system refused; it is closed whatever the outcome.
FileStatus CloseFileHandle(FileHandle& file);

// Opens an existing file for reading, others may read too. On Ok the file is in `file`.
// A name that is not a plain file of its own (a link, or a name whose kind cannot be
// told) is never read through: Link.
FileStatus OpenFileToRead(const wchar_t* path, FileHandle& file);
// Reads up to count bytes; *got is 0 at the end of the file.
FileStatus ReadChunk(FileHandle& file, void* buffer, std::uint32_t count, std::uint32_t* got);
// The whole size of an open file, past 4 GiB too.
FileStatus FileSize(FileHandle& file, std::uint64_t* size);

} // namespace host
