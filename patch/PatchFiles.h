#pragma once
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

// The files a patch run makes beside the archives. Their names carry ".qv", which no one
// else uses, and are no longer than "Arc00.dat", so they fit wherever the archives fit;
// each is created only where no file of its name is, so a player's own file is never
// overwritten. Whether one found later is ours, its bytes or a verified journal tell.
//   "Arc00.qvn"  the payload staged for "Arc00.dat"
//   "Arc00.qvo"  the old bytes of "Arc00.dat", kept until the last archive is in place
//   "Patch.qv1"  the journal while the files are prepared: no archive is replaced yet
//   "Patch.qv2"  the same journal, renamed once every file is prepared and on the disk
//   "Patch.qvl"  the lock, held while a patch or a recovery runs, gone when it ends
extern const wchar_t* const kStagedNames[kArchiveCount];
extern const wchar_t* const kCopyNames[kArchiveCount];
extern const wchar_t kPreparingName[];
extern const wchar_t kReplacingName[];
extern const wchar_t kLockName[];

// One archive: where it is, where its payload is staged, where its old bytes are kept.
struct ArchivePaths {
    VLib3::VPath target;
    VLib3::VPath staged;
    VLib3::VPath copy;
};

struct PatchPaths {
    ArchivePaths archives[kArchiveCount];  // in the order of kArchiveNames
    VLib3::VPath preparing;                // "Patch.qv1"
    VLib3::VPath replacing;                // "Patch.qv2"
    VLib3::VPath lock;                     // "Patch.qvl"
};

// Raises VLib3::VPathTooLong when the archives' paths do not fit.
PatchPaths PatchPathsIn(const VLib3::VPath& installDir);

VLib3::VPath ArchivePath(const VLib3::VPath& installDir, const wchar_t* fileName);

// The name of the patch file that path ends in, to name it to the player; null
// for any other path.
const wchar_t* PatchFileNameOf(const VLib3::VPath& path);
