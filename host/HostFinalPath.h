#pragma once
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

} // namespace host
