#pragma once
#include "host/HostFileSystem.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"

// Takes the lock a patch and a recovery hold while they run: "Patch.qvl" in the install
// folder, so that only those who may write there can hold it. Held by another copy of
// the program: AnotherCopy; a file of that name that is no lock: NotOurs, named.
PatchResult TakePatchLock(host::FileLock& lock, const PatchPaths& paths);
