#pragma once
#include "host/HostHandle.h"

#include <cstddef>

// Where a name really lies. Wine and Proton show a Unix symbolic link as a plain file and
// follow it whatever the flags; only the opened file's final path tells it from the name's.
namespace host {

// Room for any path the program opens, in the longer form the system gives back.
constexpr std::size_t kFinalPathCapacity = 1024;

enum class NamePlace {
    Named,       // the opened file is the one the name gives in its own folder
    Elsewhere,   // it lies elsewhere: the name was a link that was followed
    CannotTell,  // where it lies could not be read
};

// Where the open `file` (a HANDLE) lies against the name `path` gives it in its folder, a
// folder reached through a link on the way being the same for both.
NamePlace PlaceOf(void* file, const wchar_t* path);

// A folder held open while names in it are opened, its own place read once: Windows lets
// nobody rename or remove a folder held without FILE_SHARE_DELETE, nor a folder above it,
// so where it lies stays what was read. Spares each name the look at its folder's place.
class HeldFolder {
public:
    // Holds `folder` (its path, with or without the separator); false, holding nothing,
    // where it cannot be opened so or its place cannot be read.
    bool Hold(const wchar_t* folder);
    // As PlaceOf, for a `path` in the held folder; PlaceOf itself for any other.
    NamePlace PlaceOf(void* file, const wchar_t* path) const;

private:
    KernelHandle held_;
    wchar_t path_[kFinalPathCapacity] = {};   // as given, without the separator
    wchar_t place_[kFinalPathCapacity] = {};  // where it lies, with the separator
    std::size_t pathLength_ = 0, placeLength_ = 0;
};

} // namespace host
