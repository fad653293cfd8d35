#pragma once
#include "patch/FileLayer.h"
#include "patch/InstallInfo.h"
#include "patch/PatchResult.h"

// Replaces the edition's three archives without ever leaving one half-written, then
// removes the save files when asked. Raises nothing.
PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves, FileLayer& files = Files());
