#pragma once
#include "host/HostFileSystem.h"
#include "patch/PayloadCatalogue.h"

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

// The most files one patch names at once: every name it makes beside the archives,
// the staged files, the copies and the two journals.
constexpr int kPatchNamesInTheWay = 2 * kArchiveCount + 2;

struct PatchResult {
    PatchOutcome outcome = PatchOutcome::StepDone;
    PatchFailure failure = PatchFailure::None;
    const wchar_t* fileName = nullptr;  // the file concerned ("Arc04.dat"), null when none
    bool archivesMixed = false;         // an archive already replaced could not be put back
    // Where the checks before writing found files in the way: all of them, the first
    // being fileName, so that the player moves them all at once. Empty otherwise.
    const wchar_t* inTheWay[kPatchNamesInTheWay] = {};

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
