#include "patch/Patch.h"

#include "host/HostFileSystem.h"
#include "patch/PatchSteps.h"
#include "patch/PayloadIntegrity.h"

#include <exception>

using VLib3::VPath;

namespace {

constexpr int kArchives = 3;

// The paths of one patch run, built before anything is written: the only step that
// can raise comes first.
using PatchPaths = ArchivePaths[kArchives];

PatchResult Failed(PatchFailure failure, const wchar_t* fileName, bool changed)
{
    PatchResult result;
    result.outcome = PatchFailed;
    result.failure = failure;
    result.fileName = fileName;
    result.changed = changed;
    return result;
}

void RemoveStagedFiles(const PatchPaths& paths)
{
    for (const ArchivePaths& archive : paths)
        host::DeleteFileQuietly(archive.staged.Text());
}

// Everything that can be known before writing: payloads whole, archives free, room on the disk.
PatchResult CheckBeforeWriting(const InstallInfo& info, const PayloadSet& set, const PatchPaths& paths,
                               PayloadLookup lookup)
{
    std::uint64_t bytesNeeded = 0;
    for (const PayloadEntry& entry : set.entries) {
        Payload payload = lookup(entry.payloadId);
        if (!IsPayloadIntact(entry.payloadId, payload))
            return Failed(FailureDamagedProgram, entry.fileName, false);
        bytesNeeded += payload.size;
    }
    for (int i = 0; i < kArchives; ++i) {
        PatchFailure failure = CheckTargetReplaceable(paths[i].target);
        if (failure != FailureNone)
            return Failed(failure, set.entries[i].fileName, false);
    }
    PatchFailure failure = CheckDiskSpace(info.installDir, bytesNeeded);
    if (failure != FailureNone)
        return Failed(failure, nullptr, false);
    return PatchResult();
}

} // namespace

PatchResult ApplyPatchUsing(const InstallInfo& info, bool removeSaves, PayloadLookup lookup)
{
    const PayloadSet* set = FindPayloadSet(info.edition);
    if (!set) {
        PatchResult result;
        result.outcome = PatchInvalidEdition;
        return result;
    }
    PatchPaths paths;
    bool staging = false;
    bool replaced = false;
    try {
        for (int i = 0; i < kArchives; ++i) {
            paths[i].target = ArchivePath(info.installDir, set->entries[i].fileName);
            paths[i].staged = StagedPath(info.installDir, set->entries[i].fileName);
            paths[i].backup = BackupPath(info.installDir, set->entries[i].fileName);
        }
        PatchResult checked = CheckBeforeWriting(info, *set, paths, lookup);
        if (checked.outcome != PatchApplied)
            return checked;

        // All three written and read back before any archive is touched.
        staging = true;
        for (const PayloadEntry& entry : set->entries) {
            PatchFailure failure = InstallPayload(info.installDir, entry.fileName, entry.payloadId, lookup);
            if (failure != FailureNone) {
                RemoveStagedFiles(paths);
                return Failed(failure, entry.fileName, false);
            }
        }
        int failedAt = -1;
        bool changed = false;
        PatchFailure failure = ReplaceArchives(paths, kArchives, &failedAt, &changed);
        if (failure != FailureNone)
            return Failed(failure, set->entries[failedAt].fileName, changed);
        replaced = true;
        // The saves go only once the new archives are all in place.
        if (removeSaves)
            DeleteSaveData(info);
        return PatchResult();
    } catch (const std::exception&) {
        // Once the archives are in place the patch is applied; what save removal came
        // to is never examined.
        if (replaced)
            return PatchResult();
        if (staging)
            RemoveStagedFiles(paths);
        return Failed(FailureOther, nullptr, false);
    }
}

PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatchUsing(info, removeSaves, FindPayload);
}
