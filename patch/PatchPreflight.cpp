#include "patch/FileRetry.h"
#include "patch/PatchPreflight.h"

using host::FileStatus;

PatchFailure CheckTargetReplaceable(FileLayer& files, const VLib3::VPath& target)
{
    bool readOnly = false;
    FileStatus status = files.ReadAttributes(target.Text(), &readOnly);
    if (status == FileStatus::NotFound)
        return PatchFailure::None;
    if (status != FileStatus::Ok)
        return FailureFromStatus(status);
    if (readOnly)
        return PatchFailure::ReadOnly;
    status = RetryWhileHeld([&] { return files.ProbeExclusiveWrite(target.Text()); },
                            [](FileStatus s) { return s == FileStatus::InUse; });
    if (status == FileStatus::NotFound)
        return PatchFailure::None;
    return FailureFromStatus(status);
}

PatchFailure CheckDiskSpace(FileLayer& files, const VLib3::VPath& installDir, std::uint64_t bytesNeeded)
{
    // Room for the file system's own bookkeeping of the new files.
    const std::uint64_t margin = 256 * 1024;
    std::uint64_t freeBytes = 0;
    // When the free space is unknown, the staged writes find out.
    if (!files.FreeDiskBytes(installDir.Text(), &freeBytes))
        return PatchFailure::None;
    return freeBytes < bytesNeeded + margin ? PatchFailure::DiskFull : PatchFailure::None;
}
