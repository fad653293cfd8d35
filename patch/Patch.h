#pragma once
#include "patch/FileLayer.h"
#include "patch/InstallInfo.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"

// The forward patch: under the lock, everything that can be known is checked before
// anything is written; then the journal, the staged payloads and the copies of the old
// archives are made and put on the disk, the archives are replaced in order, the saves
// go when asked, and the patch's files are discarded.

// Replaces the edition's three archives without ever leaving one half-written, then
// removes the save files when asked. Raises nothing.
PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves, FileLayer& files = Files());

// ApplyPatch over the given files with the payloads taken from lookup.
PatchResult ApplyPatchUsing(const InstallInfo& info, bool removeSaves, FileLayer& files,
                            const PayloadLookup& lookup);

// Takes the lock a patch and a recovery hold while they run: "Patch.qvl" in the install
// folder, so that only those who may write there can hold it. Held by another copy of
// the program: AnotherCopy; a file of that name that is no lock: InTheWay, named.
PatchResult TakePatchLock(FileLayer& files, FileLayer::Lock& lock, const PatchPaths& paths);
