#pragma once
#include "patch/FileLayer.h"
#include "support/VPath.h"

// Removes save00.dat, Qsave00.dat, ... save99.dat, Qsave99.dat from the save folder.
// Results are not examined; a name whose path would pass 259 characters is skipped, and
// so is a save that is not a plain file of its own (a link, or one whose kind cannot be
// told): it stays, and so does what it points to.
void DeleteSaveData(const VLib3::VPath& saveDir, FileLayer& files = Files());
