#pragma once
#include "patch/InstallInfo.h"

enum PatchOutcome {
    PatchApplied,         // all three archives hold their payloads
    PatchInvalidEdition,  // the edition has no payload set; nothing was touched
    PatchFailed,          // an archive could not be replaced; see PatchResult
};

// Why an archive could not be replaced.
enum PatchFailure {
    FailureNone,
    FailureInUse,          // held open by another program (the game running)
    FailureReadOnly,       // read-only file, or no write access to it or its folder
    FailureDiskFull,       // not enough room for the new files
    FailureDamagedProgram, // a payload is missing from the program or its bytes are damaged
    FailureOther,
};

struct PatchResult {
    PatchOutcome outcome = PatchApplied;
    PatchFailure failure = FailureNone;
    const wchar_t* fileName = nullptr;  // the archive concerned ("Arc04.dat"), null when none
    bool changed = false;               // an archive already replaced could not be put back
};

// Replaces the edition's three archives without ever leaving one half-written, then
// removes the save files when asked. Raises nothing.
PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves);
