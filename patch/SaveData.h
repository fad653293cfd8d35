#pragma once
#include "patch/FileLayer.h"
#include "patch/InstallInfo.h"

// Removes save00.dat, Qsave00.dat, ... save99.dat, Qsave99.dat from info.saveDir.
// Results are not examined; a name whose path would pass 259 characters is skipped.
void DeleteSaveData(const InstallInfo& info, FileLayer& files = Files());
