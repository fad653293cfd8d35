#pragma once
#include <cstddef>

// Where a name really lies. Wine and Proton show a Unix symbolic link as a plain file and
// follow it whatever the flags; only the opened file's final path tells it from the name's.
namespace host {

// Room for any path the program opens, in the longer form the system gives back.
constexpr std::size_t kFinalPathCapacity = 1024;

// Whether `opened` (an open file's final path from GetFinalPathNameByHandleW, `length`
// as that gave it; 0 when it failed) is the file that `path` names in its folder, a
// folder reached through a link on the way being the same for both. `unknown` where the
// system cannot say.
bool LiesWhereNamed(const wchar_t* opened, std::size_t length, const wchar_t* path, bool unknown);

} // namespace host
