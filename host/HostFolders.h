#pragma once
#include <string>

// Shell folders, as the 32-bit program sees them.
namespace host {

// The 32-bit Program Files folder whatever this build's width; empty when the shell has none.
std::wstring ProgramFilesFolder();

// The one form Windows gives a folder however it is spelt: full ("C:/Games/./x",
// "C:\\Games\\\\x" and "\\\\?\\C:\\Games\\x" are "C:\\Games\\x", trailing dots and
// spaces gone) and long, "C:\\PROGRA~2\\Quorvint" as "C:\\Program Files (x86)\\Quorvint":
// the part that is there in its long form, the rest as given; the path as given when
// it cannot be read.
std::wstring LongFormOf(const std::wstring& path);

// The current user's roaming application-data folder; empty when the shell has none.
std::wstring AppDataFolder();
// The same for the local one, and for the user's own folder (C:\\Users\\name).
std::wstring LocalAppDataFolder();
std::wstring ProfileFolder();

} // namespace host
