#pragma once
#include "host/HostFileStatus.h"
#include "host/HostFinalPath.h"
#include "host/HostHandle.h"

#include <cstdint>

// Files moved, copied and removed by name, each only where the name is a plain file of
// the program's own making: a link is never moved, copied from or removed, nor what it
// points to.
namespace host {

// Puts source in place of target in one step, written through to the disk. With
// replace, an existing target is replaced; without, Exists leaves both as they were.
// On failure the target is as it was. A source that is not a plain file of its own (a
// link, or a name whose kind cannot be told) is not moved: Link.
FileStatus MoveFileTo(const wchar_t* source, const wchar_t* target, bool replace);

// Copies source to target, which must not exist, and puts the copy on the disk. A copy
// that cannot be finished (a full disk) is removed again: on failure no file of target's
// name is left but one that was there before. A source that is not a plain file of its
// own is not copied from: Link.
FileStatus CopyToNewFile(const wchar_t* source, const wchar_t* target);

// Removes the file: Ok, or why it is still there (NotFound when it never was). A link,
// or a name whose kind cannot be told, is never removed, nor what it points to: Link.
FileStatus RemoveFile(const wchar_t* path);

// A file's length and SHA-256, as they were when it was looked at.
struct FileBytes {
    std::uint64_t size = 0;
    unsigned char sha256[32] = {};
};

// Removes the file only while it holds exactly `bytes`, through one open of the name that
// nobody may write or remove meanwhile: what it is, its bytes and the removal are all
// of that one handle. Ok when removed; NotFound; Link for a name that is no plain file
// of its own; Exists for a file of other bytes, which stays; else why it stays.
FileStatus RemoveFileHolding(const wchar_t* path, const FileBytes& bytes);

// Opens a plain file of its own in `folder` to read it and later remove it through the
// same handle, shared for reading only: while it is held nobody may write, rename or
// remove it. Link for a name that is no plain file of its own.
FileStatus OpenFileToRemove(const HeldFolder& folder, const wchar_t* path, FileHandle& file);
// Removes the file that `file` holds, opened by OpenFileToRemove, while it is still `size`
// bytes long, and closes it whatever the outcome: Exists for another length.
FileStatus RemoveHeldFile(FileHandle& file, std::uint64_t size);
// Removes the file open in `file`, which the caller made and holds unshared, through that
// handle alone, and closes it whatever the outcome: the removal's failure first, else the
// close's.
FileStatus RemoveAndCloseFile(FileHandle& file);

} // namespace host
