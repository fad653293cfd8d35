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
struct PatchPaths {
    VPath targets[kArchives];
    VPath staged[kArchives];
};

PatchResult Failed(PatchFailure failure, const wchar_t* fileName, bool changed)
{
    PatchResult result;
    result.outcome = PatchFailed;
    result.failure = failure;
    result.fileName = fileName;
    result.changed = changed;
    return result;
}

void RemoveStagedFiles(const PatchPaths& paths, int from)
{
    for (int i = from; i < kArchives; ++i)
        host::DeleteFileQuietly(paths.staged[i].Text());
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
        PatchFailure failure = CheckTargetReplaceable(paths.targets[i]);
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
    int replaced = 0;
    try {
        for (int i = 0; i < kArchives; ++i) {
            paths.targets[i] = ArchivePath(info.installDir, set->entries[i].fileName);
            paths.staged[i] = StagedPath(info.installDir, set->entries[i].fileName);
        }
        PatchResult checked = CheckBeforeWriting(info, *set, paths, lookup);
        if (checked.outcome != PatchApplied)
            return checked;

        // All three written and read back before any archive is touched.
        staging = true;
        for (const PayloadEntry& entry : set->entries) {
            PatchFailure failure = InstallPayload(info.installDir, entry.fileName, entry.payloadId, lookup);
            if (failure != FailureNone) {
                RemoveStagedFiles(paths, 0);
                return Failed(failure, entry.fileName, false);
            }
        }
        for (; replaced < kArchives; ++replaced) {
            PatchFailure failure = ReplaceArchive(paths.staged[replaced], paths.targets[replaced]);
            if (failure != FailureNone) {
                RemoveStagedFiles(paths, replaced);
                return Failed(failure, set->entries[replaced].fileName, replaced > 0);
            }
        }
        // The saves go only once the new archives are all in place.
        if (removeSaves)
            DeleteSaveData(info);
        return PatchResult();
    } catch (const std::exception&) {
        if (staging)
            RemoveStagedFiles(paths, replaced);
        return Failed(FailureOther, nullptr, replaced > 0);
    }
}

PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatchUsing(info, removeSaves, FindPayload);
}
