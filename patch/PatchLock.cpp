#include "patch/PatchLock.h"

using host::FileStatus;

PatchResult TakePatchLock(host::FileLock& lock, const PatchPaths& paths)
{
    FileStatus status = lock.TryTake(paths.lock.Text());
    switch (status) {
    case FileStatus::InUse:
        return StepFailed(PatchFailure::AnotherCopy);
    case FileStatus::Exists:
        return StepFailed(PatchFailure::NotOurs, kLockName);
    default:
        return StepResult(status);
    }
}
