#include "patch/PatchResult.h"

using host::FileStatus;

PatchFailure FailureFromStatus(FileStatus status)
{
    switch (status) {
    case FileStatus::Ok:
        return PatchFailure::None;
    case FileStatus::InUse:
        return PatchFailure::InUse;
    case FileStatus::Denied:
        return PatchFailure::ReadOnly;
    case FileStatus::DiskFull:
        return PatchFailure::DiskFull;
    case FileStatus::Exists:
    case FileStatus::Link:
        // Something of a name the patch makes, which it did not make: never overwritten,
        // never followed.
        return PatchFailure::InTheWay;
    case FileStatus::NotFound:
    case FileStatus::Other:
        return PatchFailure::Other;
    }
    return PatchFailure::Other;
}

PatchResult StepResult(FileStatus status, const wchar_t* fileName)
{
    return status == FileStatus::Ok ? kStepDone : StepFailed(FailureFromStatus(status), fileName);
}
