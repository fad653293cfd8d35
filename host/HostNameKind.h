#pragma once
#include "host/HostFileStatus.h"
#include "host/HostFinalPath.h"
#include "host/HostHandle.h"

#include <cstdint>

// What a name is itself, never what a link points to. Windows says a link is one in the
// link's own attributes; Wine and Proton show a Unix symbolic link as a plain file and
// follow it, which shows only in where the opened file really lies.
namespace host {

// CannotTell: the name is there but what it is could not be read (its attributes, or
// where it really lies): never a file of the program's own, never followed, never removed.
enum class NameKind {
    None,  // nothing of that name
    File,
    Folder,
    Link,  // a symbolic link or junction (on Windows), or a name that lies elsewhere (Wine)
    CannotTell,
};
NameKind KindOf(const wchar_t* path);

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

// For host's own file calls. An existing name opened with FlagsToOpenAName(flags) (the
// access, share and flags of CreateFileW); empty when it cannot be, with the last error
// set.
FileHandle OpenName(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t flags);
// What the open `file` (a HANDLE opened as OpenName opens) is, against the name `path`.
NameKind KindOfOpen(void* file, const wchar_t* path);
// Link, for a name that is not a plain file of its own (`kind`: a link, a folder, or what
// cannot be told), with the last error saying which, for the log.
FileStatus NotAPlainFile(NameKind kind);
// The kind that the last error of such a Link says; Link for any other error.
NameKind KindOfNotAPlainFile(std::uint32_t lastError);

// Opens path with `access` as OpenName does; a name that is not a plain file of its own
// is closed again: Link. On Ok the file is in `file`.
FileStatus OpenPlainFile(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t flags,
                         FileHandle& file);
// The same for a path in `folder`, whose place was read once as it was held.
FileStatus OpenPlainFile(const HeldFolder& folder, const wchar_t* path, std::uint32_t access, std::uint32_t share,
                         std::uint32_t flags, FileHandle& file);

} // namespace host
