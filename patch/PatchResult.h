#pragma once
#include "host/HostFileSystem.h"

// The one vocabulary of results of the patch, of each of its steps and of the recovery.

enum class PatchOutcome {
    StepDone,        // a step of the patch or of the recovery went through; never the patch's end
    Applied,         // all three archives hold their payloads
    InvalidEdition,  // the edition has no payload set; nothing was touched
    Failed,          // see failure and fileName
};

// Why the patch, or one of its steps, did not go through.
enum class PatchFailure {
    None,
    InUse,           // held open by another program (the game running)
    ReadOnly,        // read-only file, or no write access to it or its folder
    DiskFull,        // not enough room for the new files
    DamagedProgram,  // a payload is missing from the program or its bytes are damaged
    InTheWay,        // a file of a name the patch uses that neither its bytes nor a journal prove a patch file
    AnotherCopy,     // another copy of the program is patching this installation now
    Other,
};

struct PatchResult {
    PatchOutcome outcome = PatchOutcome::StepDone;
    PatchFailure failure = PatchFailure::None;
    const wchar_t* fileName = nullptr;  // the file concerned ("Arc04.dat"), null when none
    bool archivesMixed = false;         // an archive already replaced could not be put back

    bool Failed() const { return outcome == PatchOutcome::Failed; }
};

inline constexpr PatchResult kStepDone = {};
inline constexpr PatchResult kApplied = {PatchOutcome::Applied, PatchFailure::None, nullptr, false};
inline PatchResult StepFailed(PatchFailure failure, const wchar_t* fileName = nullptr, bool archivesMixed = false)
{
    return {PatchOutcome::Failed, failure, fileName, archivesMixed};
}

// What the player is told about a failed file operation.
PatchFailure FailureFromStatus(host::FileStatus status);

// kStepDone for Ok; otherwise the failure, with the file concerned.
PatchResult StepResult(host::FileStatus status, const wchar_t* fileName = nullptr);
