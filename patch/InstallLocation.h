#pragma once
#include "support/VPath.h"

// The install folder from the game's uninstall entry (32-bit registry view); empty when
// there is none. Raises VLib3::VPathTooLong for a text of 260 characters or more, after
// closing the key.
VLib3::VPath FindInstallLocation();

// True when folder is the 32-bit Program Files folder or lies inside it, both compared
// in their long form (an uninstall entry may hold short 8.3 names).
bool IsUnderProgramFiles(const VLib3::VPath& folder);

// True when folder is root or lies inside it: the folder and then each parent, nearest
// first, is compared with root, letters A to Z folded. Drive roots are never compared.
bool IsInsideFolder(const VLib3::VPath& folder, const VLib3::VPath& root);

// The per-user save folder: the application-data folder plus "Quorvint！". Not created.
// Raises VLib3::VPathTooLong when the application-data folder is too long to take it.
VLib3::VPath GetAppDataSaveDir();
