#pragma once
#include "patch/FileLayer.h"
#include "patch/InstallInfo.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"

// ApplyPatch over the given files with the payloads taken from lookup.
PatchResult ApplyPatchUsing(const InstallInfo& info, bool removeSaves, FileLayer& files,
                            const PayloadLookup& lookup);
