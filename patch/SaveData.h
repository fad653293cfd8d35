#pragma once
#include "patch/FileLayer.h"
#include "support/VPath.h"

// Removes save00.dat, Qsave00.dat, ... save99.dat, Qsave99.dat from the save folder.
// Results are not examined; a name whose path would pass 259 characters is skipped.
void DeleteSaveData(const VLib3::VPath& saveDir, FileLayer& files = Files());
