#include "patch/FileRetry.h"
#include "patch/PatchSteps.h"

using host::FileStatus;

PatchFailure ReplaceArchive(const VLib3::VPath& staged, const VLib3::VPath& target)
{
    // A program that holds the archive refuses the replace with a sharing violation
    // or with access denied, depending on how it opened the file.
    auto isHeld = [](FileStatus s) { return s == FileStatus::InUse || s == FileStatus::Denied; };
    FileStatus status = RetryWhileHeld([&] { return host::MoveReplacing(staged.Text(), target.Text()); }, isHeld);
    // The pre-flight found the archive writable: a refusal now comes from a program holding it.
    if (status == FileStatus::Denied)
        return FailureInUse;
    return FailureFromStatus(status);
}
