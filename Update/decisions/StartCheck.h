// Whether a run of the program can go on to the patch: the same decision for the dialog
// and for the unattended mode.
#pragma once
#include "Update/decisions/EnginePort.h"

enum class StartCheck {
    Patchable,          // an unpatched edition (after the probe: in a folder we can write to)
    NotInstalled,
    NormalPatched,
    BonusPatched,
    InvalidData,        // "Arc04.dat" has a size that no edition has
    NoWriteAccess,      // the install folder refuses new files
    ProbeNamesTaken,    // every name of the write probe is taken by a file already there
    ProbeFailed,        // the write probe failed otherwise
    InstallDirTooLong,
    SaveDirTooLong,     // the application-data folder, not the install folder
    ArchiveLocked,      // "Arc04.dat" is there but cannot be opened: the game running
    DetectFailed,
};

// What detection alone says; Patchable still needs the write probe.
StartCheck CheckDetection(const Detection& detection);

// The write probe of a patchable installation: Patchable, or why not.
StartCheck ProbeInstallDir(EnginePort& engine, const InstallInfo& info);

// After a recovery stopped by files in the way with no archive left changed: whether
// every name of the write probe is taken too, which the run after the player moved
// those files would meet, so that all of them are named at once. Where the archives
// are mixed the next recovery may complete the patch, and no probe follows.
bool ProbeNamesTakenBehind(EnginePort& engine, const RecoveryResult& recovery);
