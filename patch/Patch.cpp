#include "patch/Patch.h"

#include "patch/ArchiveSteps.h"
#include "patch/FileProof.h"
#include "patch/Journal.h"
#include "patch/PayloadIntegrity.h"
#include "patch/SaveData.h"

using host::FileStatus;
using VLib3::VPath;

namespace {

constexpr PatchResult kInvalidEdition = {PatchOutcome::InvalidEdition, PatchFailure::None, nullptr, false};

// The patch files this run has made so far, removed again, the journal last, unless the run
// gets as far as replacing archives: from then on the journal governs them.
class PatchFilesMade {
public:
    explicit PatchFilesMade(FileLayer& files) : files_(files) {}
    ~PatchFilesMade()
    {
        while (count_ > 0)
            files_.Remove(made_[--count_]->Text());
    }
    PatchFilesMade(const PatchFilesMade&) = delete;
    PatchFilesMade& operator=(const PatchFilesMade&) = delete;

    void Made(const VPath& path) { made_[count_++] = &path; }
    void HandOver() { count_ = 0; }

private:
    FileLayer& files_;
    const VPath* made_[2 * kArchiveCount + 1] = {};
    int count_ = 0;
};

// A missing target passes.
PatchFailure CheckTargetReplaceable(FileLayer& files, const VPath& target)
{
    bool readOnly = false;
    FileStatus status = files.ReadAttributes(target.Text(), &readOnly);
    if (status == FileStatus::NotFound)
        return PatchFailure::None;
    if (status != FileStatus::Ok)
        return FailureFromStatus(status);
    if (readOnly)
        return PatchFailure::ReadOnly;
    status = RetryWhileHeld(files, [&] { return files.ProbeExclusiveWrite(target.Text()); },
                            [](FileStatus s) { return s == FileStatus::InUse; });
    if (status == FileStatus::NotFound)
        return PatchFailure::None;
    return FailureFromStatus(status);
}

// Room for every byte the patch writes: the staged payloads and the copies of the old
// archives, so that a disk too small says so before anything is written.
PatchFailure CheckDiskSpace(FileLayer& files, const VPath& installDir, const Payload (&payloads)[kArchiveCount],
                            const JournalContents& journal)
{
    std::uint64_t bytesNeeded = 0;
    for (int i = 0; i < kArchiveCount; ++i)
        bytesNeeded += payloads[i].size;
    for (int i = 0; i + 1 < kArchiveCount; ++i)
        bytesNeeded += journal.archives[i].existed ? journal.archives[i].size : 0;
    // Room for the file system's own bookkeeping of the new files.
    const std::uint64_t margin = 256 * 1024;
    std::uint64_t freeBytes = 0;
    // When the free space is unknown, the staged writes find out.
    if (!files.FreeDiskBytes(installDir.Text(), &freeBytes))
        return PatchFailure::None;
    return freeBytes < bytesNeeded + margin ? PatchFailure::DiskFull : PatchFailure::None;
}

// Whether something stands under a name the run will make. A look that finds nothing
// is asked again by a file made and gone at once: Wine shows a link to nothing to no
// look, only to a creation. A creation refused otherwise (a full disk, a folder that
// takes no new files) is left to the write that meets it.
bool TakenName(FileLayer& files, const VPath& path)
{
    if (files.Exists(path.Text()))
        return true;
    const FileStatus probed = files.ProbeNewFile(path.Text());
    return probed == FileStatus::Exists || probed == FileStatus::Link;
}

// Everything that can be known before the archives are measured: payloads whole,
// archives free, and no file of the names the run will make, every one that is there
// named at once.
PatchResult CheckBeforeWriting(FileLayer& files, const PayloadSet& set, const Payload (&payloads)[kArchiveCount],
                               const PatchPaths& paths)
{
    for (int i = 0; i < kArchiveCount; ++i) {
        if (!IsPayloadIntact(set.entries[i].payloadId, payloads[i]))
            return StepFailed(PatchFailure::DamagedProgram, kArchiveNames[i]);
    }
    for (int i = 0; i < kArchiveCount; ++i) {
        PatchFailure failure = CheckTargetReplaceable(files, paths.archives[i].target);
        if (failure != PatchFailure::None)
            return StepFailed(failure, kArchiveNames[i]);
    }
    PatchResult result = kStepDone;
    int named = 0;
    const auto look = [&](const VPath& path, const wchar_t* name) {
        if (TakenName(files, path))
            result.inTheWay[named++] = name;
    };
    for (int i = 0; i < kArchiveCount; ++i) {
        look(paths.archives[i].staged, kStagedNames[i]);
        look(paths.archives[i].copy, kCopyNames[i]);
    }
    look(paths.preparing, kPreparingName);
    look(paths.replacing, kReplacingName);
    if (named > 0) {
        result.outcome = PatchOutcome::Failed;
        result.failure = PatchFailure::InTheWay;
        result.fileName = result.inTheWay[0];
    }
    return result;
}

// The journal, then the staged payloads read back, then the copies, each on the disk
// before the journal is renamed: nothing that the game reads is touched yet.
PatchResult Prepare(FileLayer& files, const PatchPaths& paths, const Payload (&payloads)[kArchiveCount],
                    const JournalContents& journal, PatchFilesMade& made)
{
    PatchResult result = WriteJournal(files, paths, journal);
    if (result.Failed())
        return result;
    made.Made(paths.preparing);
    for (int i = 0; i < kArchiveCount; ++i) {
        result = StagePayload(files, paths.archives[i], payloads[i], kArchiveNames[i]);
        if (result.Failed())
            return result;
        made.Made(paths.archives[i].staged);
    }
    // The last archive needs no copy: once it is in place the patch is complete.
    for (int i = 0; i + 1 < kArchiveCount; ++i) {
        if (!journal.archives[i].existed)
            continue;
        const ArchivePaths& archive = paths.archives[i];
        const FileLayer::Status copied = files.CopyToNew(archive.target.Text(), archive.copy.Text());
        result = StepResult(copied, kArchiveNames[i]);
        // A copy's name taken is the copy's; an archive that is a link is the archive's.
        if (copied == FileLayer::Status::Exists)
            result.fileName = kCopyNames[i];
        if (result.Failed())
            return result;
        made.Made(archive.copy);
        // The copy is what an undo puts back: it must be the bytes the journal gives.
        if (!HoldsMeasuredBytes(files, archive.copy, journal.archives[i]))
            return StepFailed(PatchFailure::Other, kArchiveNames[i]);
    }
    return BeginReplacing(files, paths);
}

PatchResult Patch(const InstallInfo& info, bool removeSaves, FileLayer& files, const PayloadSet& set,
                  const PayloadLookup& lookup)
{
    const PatchPaths paths = PatchPathsIn(info.installDir);
    // Another copy of the program, started twice by mistake, may be patching now.
    FileLayer::Lock lock;
    PatchResult result = TakePatchLock(files, lock, paths);
    if (result.Failed())
        return result;

    Payload payloads[kArchiveCount];
    JournalContents journal;
    journal.edition = info.edition;
    journal.removeSaves = removeSaves;
    if (!SaveFolderMark(info.saveDir, journal.saveFolder))
        return StepFailed(PatchFailure::Other);
    for (int i = 0; i < kArchiveCount; ++i)
        payloads[i] = lookup(set.entries[i].payloadId);
    result = CheckBeforeWriting(files, set, payloads, paths);
    if (result.Failed())
        return result;
    // The last archive gets no copy, so its old bytes are never put back: the journal
    // says only that it was there, and the patch does not read it through.
    for (int i = 0; i + 1 < kArchiveCount; ++i) {
        result = MeasureArchive(files, paths.archives[i].target, journal.archives[i]);
        if (result.Failed())
            return StepFailed(result.failure, kArchiveNames[i]);
    }
    journal.archives[kArchiveCount - 1].existed = files.Exists(paths.archives[kArchiveCount - 1].target.Text());
    if (CheckDiskSpace(files, info.installDir, payloads, journal) != PatchFailure::None)
        return StepFailed(PatchFailure::DiskFull);
    // The saves as they are before anything changes: only these, with these bytes, may go,
    // and nobody changes them while they are held. A save written after this stays.
    HeldSaves saves(journal.saves, files);
    if (removeSaves)
        saves.Find(info.saveDir);
    {
        PatchFilesMade made(files);
        result = Prepare(files, paths, payloads, journal, made);
        if (result.Failed())
            return result;
        made.HandOver();
    }
    result = ReplaceArchives(files, paths, journal);
    if (result.Failed())
        return result;
    // The saves go only once the new archives are all in place, and before the journal:
    // a start after an interruption here still knows the player's choice.
    if (removeSaves)
        saves.Remove();
    RemovePatchFiles(files, paths, paths.replacing, kReplacingName);
    return kApplied;
}

} // namespace

PatchResult ApplyPatchUsing(const InstallInfo& info, bool removeSaves, FileLayer& files,
                            const PayloadLookup& lookup)
{
    const PayloadSet* set = FindPayloadSet(info.edition);
    if (!set)
        return kInvalidEdition;
    try {
        return Patch(info, removeSaves, files, *set, lookup);
    } catch (const VLib3::VPathTooLong&) {
        // An install folder too long for the archives' paths; nothing was written.
        return StepFailed(PatchFailure::Other);
    }
}

PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves, FileLayer& files)
{
    return ApplyPatchUsing(info, removeSaves, files, FindPayload);
}

PatchResult TakePatchLock(FileLayer& files, FileLayer::Lock& lock, const PatchPaths& paths)
{
    FileStatus status = files.TakeLock(paths.lock.Text(), lock);
    switch (status) {
    case FileStatus::InUse:
        return StepFailed(PatchFailure::AnotherCopy);
    case FileStatus::Exists:
        return StepFailed(PatchFailure::InTheWay, kLockName);
    default:
        return StepResult(status);
    }
}
