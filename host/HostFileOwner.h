#pragma once

namespace host {

// Whether the file belongs to the user running the program or to the Administrators
// group. True where Windows cannot say (a volume without owners, such as FAT, or a
// share that does not tell): then the file's bytes alone decide.
bool OwnedByUserOrAdministrators(const wchar_t* path);

} // namespace host
