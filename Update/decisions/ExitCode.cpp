#include "Update/decisions/ExitCode.h"

ExitCode ExitCodeOf(StartCheck check)
{
    switch (check) {
    case StartCheck::Patchable:
        break;
    case StartCheck::NotInstalled:
        return ExitNotInstalled;
    case StartCheck::NormalPatched:
    case StartCheck::BonusPatched:
        return ExitAlreadyPatched;
    case StartCheck::InvalidData:
        return ExitUnknownEdition;
    case StartCheck::NoWriteAccess:
        return ExitNoWriteAccess;
    case StartCheck::ProbeNamesTaken:
        return ExitPatchFileInTheWay;
    case StartCheck::ProbeFailed:
        return ExitDetectFailed;
    case StartCheck::InstallDirTooLong:
        return ExitInstallDirTooLong;
    case StartCheck::SaveDirTooLong:
        return ExitSaveDirTooLong;
    case StartCheck::ArchiveLocked:
        return ExitArchiveLocked;
    case StartCheck::DetectFailed:
        return ExitDetectFailed;
    }
    return ExitUnexpectedError;
}

ExitCode ExitCodeOf(const PatchResult& result)
{
    switch (result.outcome) {
    case PatchOutcome::Applied:
        return ExitPatched;
    case PatchOutcome::InvalidEdition:
        return ExitUnknownEdition;
    case PatchOutcome::StepDone:  // never the patch's end: no claim of success
    case PatchOutcome::Failed:
        break;
    }
    // Whatever the cause, a game left changed is what a script must hear first.
    if (result.archivesMixed)
        return ExitPatchIncomplete;
    switch (result.failure) {
    case PatchFailure::InUse:
        return ExitArchiveInUse;
    case PatchFailure::ReadOnly:
        return ExitArchiveReadOnly;
    case PatchFailure::DiskFull:
        return ExitDiskFull;
    case PatchFailure::DamagedProgram:
        return ExitDamagedProgram;
    case PatchFailure::InTheWay:
        return ExitPatchFileInTheWay;
    case PatchFailure::AnotherCopy:
        return ExitAnotherCopyRunning;
    case PatchFailure::None:
    case PatchFailure::Other:
        break;
    }
    return ExitPatchFailed;
}

ExitCode ExitCodeOf(const RecoveryResult& result)
{
    switch (result.outcome) {
    case Recovery::NothingToDo:
        break;
    case Recovery::Completed:
        return ExitInterruptedCompleted;
    case Recovery::Undone:
        return ExitInterruptedUndone;
    case Recovery::Busy:
        return ExitAnotherCopyRunning;
    case Recovery::Stopped:
        // A patch file to move away, all of them named whatever the archives came to.
        if (result.problem.failure == PatchFailure::InTheWay)
            return ExitPatchFileInTheWay;
        // A file held, or archives already changed: the codes of a failed patch say
        // "nothing changed", which would not be true here. Run again once it is let go.
        if (result.problem.failure == PatchFailure::InUse || result.archives != ArchivesEnd::Untouched)
            return ExitPatchIncomplete;
        return ExitCodeOf(result.problem);
    }
    return ExitUnexpectedError;
}
