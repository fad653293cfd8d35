#include "patch/FileRetry.h"
#include "patch/PatchSteps.h"

#include <vector>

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

namespace {

// Gives archives [0, count) their bytes from before the patch: the backup moved back
// over the new file, or the new file removed where there was no archive before.
bool RestoreArchives(const ArchivePaths* archives, int count, const std::vector<bool>& backedUp)
{
    bool restored = true;
    for (int i = count - 1; i >= 0; --i) {
        if (backedUp[i]) {
            restored = ReplaceArchive(archives[i].backup, archives[i].target) == FailureNone && restored;
        } else {
            host::DeleteFileQuietly(archives[i].target.Text());
            restored = !host::FileExists(archives[i].target.Text()) && restored;
        }
    }
    return restored;
}

} // namespace

PatchFailure ReplaceArchives(const ArchivePaths* archives, int count, int* failedAt, bool* changed)
{
    std::vector<bool> backedUp(count, false);
    PatchFailure failure = FailureNone;
    int at = 0;
    // Every archive but the last keeps its old bytes until the last is in place. They
    // are the small ones; the large "Arc04.dat" goes last and needs no copy.
    for (; at + 1 < count; ++at) {
        if (!host::FileExists(archives[at].target.Text()))
            continue;
        failure = FailureFromStatus(host::CopyReplacing(archives[at].target.Text(), archives[at].backup.Text()));
        if (failure != FailureNone)
            break;
        backedUp[at] = true;
    }
    int replaced = 0;
    if (failure == FailureNone) {
        for (at = 0; at < count; ++at) {
            failure = ReplaceArchive(archives[at].staged, archives[at].target);
            if (failure != FailureNone)
                break;
        }
        replaced = at;
    }
    *failedAt = failure == FailureNone ? -1 : at;
    *changed = failure != FailureNone && !RestoreArchives(archives, replaced, backedUp);
    for (int i = 0; i < count; ++i) {
        host::DeleteFileQuietly(archives[i].staged.Text());
        // Where an archive could not be put back, its backup is the only copy of its old bytes.
        if (!*changed)
            host::DeleteFileQuietly(archives[i].backup.Text());
    }
    return failure;
}
