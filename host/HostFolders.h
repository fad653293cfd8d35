#pragma once
#include <string>

// Shell folders, as the 32-bit program sees them.
namespace host {

// The 32-bit Program Files folder whatever this build's width; empty when the shell has none.
std::wstring ProgramFilesFolder();

// The long form of a path that may hold short (8.3) names, "C:\\PROGRA~2\\Quorvint" as
// "C:\\Program Files (x86)\\Quorvint": the part that is there in its long form, the rest as
// given; the path as given when no part of it can be read.
std::wstring LongFormOf(const std::wstring& path);

// The current user's roaming application-data folder; empty when the shell has none.
std::wstring AppDataFolder();
// The same for the local one, and for the user's own folder (C:\\Users\\name).
std::wstring LocalAppDataFolder();
std::wstring ProfileFolder();

} // namespace host
