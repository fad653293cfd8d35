#pragma once
#include "host/HostFileStatus.h"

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

} // namespace host
