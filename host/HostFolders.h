#pragma once
#include <string>

// Shell folders, as the 32-bit program sees them.
namespace host {

// The 32-bit Program Files folder whatever this build's width; empty when the shell has none.
std::wstring ProgramFilesFolder();

// The current user's roaming application-data folder; empty when the shell has none.
std::wstring AppDataFolder();

} // namespace host
