#include "patch/ArchiveMove.h"

#include "patch/FileRetry.h"
#include "patch/PatchFiles.h"

using host::FileStatus;

PatchResult ReplaceArchive(FileLayer& files, const VLib3::VPath& source, const VLib3::VPath& target,
                           const wchar_t* fileName)
{
    // A program that holds the archive refuses the replace with a sharing violation
    // or with access denied, depending on how it opened the file.
    auto isHeld = [](FileStatus s) { return s == FileStatus::InUse || s == FileStatus::Denied; };
    FileStatus status = RetryWhileHeld([&] { return files.Move(source.Text(), target.Text(), true); }, isHeld);
    // The pre-flight found the archive writable: a refusal now comes from a program holding it.
    if (status == FileStatus::Denied)
        status = FileStatus::InUse;
    // A link in the place of the file to put in: that file is what stands in the way.
    if (status == FileStatus::Link)
        return StepFailed(PatchFailure::NotOurs, OwnFileNameOf(source));
    return StepResult(status, fileName);
}

PatchResult RemoveOurs(FileLayer& files, const VLib3::VPath& path, const wchar_t* fileName)
{
    FileStatus status = files.Remove(path.Text());
    return status == FileStatus::NotFound ? kStepDone : StepResult(status, fileName);
}
