#include "patch/ArchiveMove.h"

#include "patch/FileFailure.h"
#include "patch/FileRetry.h"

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
    return StepResult(status, fileName);
}

PatchResult RemoveOurs(FileLayer& files, const VLib3::VPath& path, const wchar_t* fileName)
{
    FileStatus status = files.Remove(path.Text());
    return status == FileStatus::NotFound ? kStepDone : StepResult(status, fileName);
}
