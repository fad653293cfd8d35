// The exit codes of the unattended mode, one for each way a run can end.
#pragma once
#include "Update/decisions/StartCheck.h"
#include "patch/PatchResult.h"

enum ExitCode : int {
    ExitPatched = 0,
    ExitAlreadyPatched = 1,
    ExitBadCommandLine = 2,
    ExitUnexpectedError = 3,

    // Detection and the write probe: nothing was changed.
    ExitNotInstalled = 10,
    ExitUnknownEdition = 11,
    ExitNoWriteAccess = 12,
    ExitInstallDirTooLong = 13,
    ExitSaveDirTooLong = 14,
    ExitArchiveLocked = 15,
    ExitDetectFailed = 16,

    // The patch failed and the game's files are as they were.
    ExitArchiveInUse = 20,
    ExitArchiveReadOnly = 21,
    ExitDiskFull = 22,
    ExitDamagedProgram = 23,
    ExitPatchFailed = 24,
    // The patch failed and an archive could not be put back: run it again.
    ExitPatchIncomplete = 25,
    // A file of a name the patch uses, not proven the patch's own, is in the way: move it away.
    ExitPatchFileInTheWay = 26,
    // Another copy of the program is patching this installation now.
    ExitAnotherCopyRunning = 27,

    // An interrupted patch found at the start was brought to an end; nothing else was done.
    ExitInterruptedCompleted = 30,  // the archives are all new: patched
    ExitInterruptedUndone = 31,     // the archives are all old again: run again to patch
};

// The code of a run that ends before the patch; Patchable is no ending of a run.
ExitCode ExitCodeOf(StartCheck check);

// The code of a run that ended with the patch.
ExitCode ExitCodeOf(const PatchResult& result);

// The code of a run that ends with the recovery at its start; NothingToDo is no ending.
ExitCode ExitCodeOf(const RecoveryResult& result);
