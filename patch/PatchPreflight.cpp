#include "patch/FileRetry.h"
#include "patch/PatchSteps.h"

using host::FileStatus;

PatchFailure FailureFromStatus(FileStatus status)
{
    switch (status) {
    case FileStatus::Ok:
        return FailureNone;
    case FileStatus::InUse:
        return FailureInUse;
    case FileStatus::Denied:
        return FailureReadOnly;
    case FileStatus::DiskFull:
        return FailureDiskFull;
    default:
        return FailureOther;
    }
}

PatchFailure CheckTargetReplaceable(const VLib3::VPath& target)
{
    bool readOnly = false;
    FileStatus status = host::ReadFileAttributes(target.Text(), &readOnly);
    if (status == FileStatus::NotFound)
        return FailureNone;
    if (status != FileStatus::Ok)
        return FailureFromStatus(status);
    if (readOnly)
        return FailureReadOnly;
    status = RetryWhileHeld([&] { return host::ProbeExclusiveWrite(target.Text()); },
                            [](FileStatus s) { return s == FileStatus::InUse; });
    if (status == FileStatus::NotFound)
        return FailureNone;
    return FailureFromStatus(status);
}

PatchFailure CheckDiskSpace(const VLib3::VPath& installDir, std::uint64_t bytesNeeded)
{
    // Room for the file system's own bookkeeping of three new files.
    const std::uint64_t margin = 256 * 1024;
    std::uint64_t freeBytes = 0;
    // When the free space is unknown, the staged writes find out.
    if (!host::FreeDiskBytes(installDir.Text(), &freeBytes))
        return FailureNone;
    return freeBytes < bytesNeeded + margin ? FailureDiskFull : FailureNone;
}
