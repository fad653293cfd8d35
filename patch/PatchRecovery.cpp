#include "patch/PatchRecovery.h"

#include "patch/ArchiveMove.h"
#include "patch/Edition.h"
#include "patch/InstallLocation.h"
#include "patch/Journal.h"
#include "patch/PatchFiles.h"
#include "patch/PatchLock.h"
#include "patch/PatchStaging.h"
#include "patch/PatchUndo.h"
#include "patch/PayloadIntegrity.h"
#include "patch/SaveData.h"

#include <cstring>

using VLib3::VPath;

namespace {

RecoveryResult Ended(Recovery outcome)
{
    RecoveryResult result;
    result.outcome = outcome;
    return result;
}

RecoveryResult Blocked(Recovery archives, const PatchResult& problem)
{
    RecoveryResult result;
    result.outcome = Recovery::Blocked;
    result.archives = archives;
    result.problem = problem;
    return result;
}

// Blocked by these files, none of them proven the patch's own; count > 0.
RecoveryResult InTheWay(Recovery archives, const wchar_t* const (&names)[kLeftoverNames], int count)
{
    RecoveryResult result = Blocked(archives, StepFailed(PatchFailure::NotOurs, names[0]));
    for (int i = 0; i < count; ++i)
        result.inTheWay[i] = names[i];
    return result;
}

// The names a patch run makes, with their paths, in the order they are looked at.
struct OwnFile {
    const VPath* path;
    const wchar_t* name;
};

int OwnFiles(const PatchPaths& paths, OwnFile (&own)[kLeftoverNames])
{
    int count = 0;
    for (int i = 0; i < kArchiveCount; ++i) {
        own[count++] = {&paths.archives[i].staged, kStagedNames[i]};
        own[count++] = {&paths.archives[i].copy, kCopyNames[i]};
    }
    own[count++] = {&paths.preparing, kPreparingName};
    own[count++] = {&paths.replacing, kReplacingName};
    return count;
}

bool AnyOwnFile(FileLayer& files, const PatchPaths& paths)
{
    OwnFile own[kLeftoverNames];
    const int count = OwnFiles(paths, own);
    for (int i = 0; i < count; ++i)
        if (files.Exists(own[i].path->Text()))
            return true;
    return false;
}

// Without a journal the edition is what "Arc04.dat" says: its payload, or its old size.
Edition EditionFromArchives(FileLayer& files, const PatchPaths& paths, const PayloadLookup& lookup)
{
    const VPath& measured = paths.archives[kArchiveCount - 1].target;
    for (Edition edition : {EditionNormal, EditionBonus}) {
        const PayloadSet* set = FindPayloadSet(edition);
        if (FileHolds(files, measured, lookup(set->entries[kArchiveCount - 1].payloadId)))
            return edition;
    }
    ArchiveMeasure now;
    if (MeasureArchive(files, measured, now).Failed() || !now.existed || now.size > 0x7FFFFFFFu)
        return EditionUnknown;
    Edition edition = EditionFromArchiveSize(static_cast<std::int32_t>(now.size));
    return edition == EditionNormal || edition == EditionBonus ? edition : EditionUnknown;
}

// The rest of the patch, from the program's own payloads: each archive not yet new is
// staged (a staged file of ours that holds other bytes is made anew) and replaced in
// order, "Arc04.dat" last.
PatchResult CompleteArchives(FileLayer& files, const PatchPaths& paths, const PayloadSet& set,
                             const Payload (&payloads)[kArchiveCount], const bool (&isNew)[kArchiveCount],
                             bool stagedAreOurs)
{
    for (int i = 0; i < kArchiveCount; ++i) {
        if (isNew[i])
            continue;
        if (!IsPayloadIntact(set.entries[i].payloadId, payloads[i]))
            return StepFailed(PatchFailure::DamagedProgram, kArchiveNames[i]);
        const ArchivePaths& archive = paths.archives[i];
        if (files.Exists(archive.staged.Text())) {
            if (FileHolds(files, archive.staged, payloads[i]))
                continue;
            if (!stagedAreOurs)
                return StepFailed(PatchFailure::NotOurs, kStagedNames[i]);
            PatchResult removed = RemoveOurs(files, archive.staged, kStagedNames[i]);
            if (removed.Failed())
                return removed;
        }
        PatchResult staged = InstallPayload(files, archive, payloads[i], kArchiveNames[i]);
        if (staged.Failed())
            return staged;
    }
    for (int i = 0; i < kArchiveCount; ++i) {
        if (isNew[i])
            continue;
        PatchResult replaced =
            ReplaceArchive(files, paths.archives[i].staged, paths.archives[i].target, kArchiveNames[i]);
        if (replaced.Failed())
            return replaced;
    }
    return kStepDone;
}

bool SameBytes(FileLayer& files, const VPath& a, const VPath& b)
{
    ArchiveMeasure first;
    return !MeasureArchive(files, a, first).Failed() && first.existed && HoldsMeasuredBytes(files, b, first);
}

bool HasItsCopies(FileLayer& files, const PatchPaths& paths, const JournalContents& journal)
{
    for (int i = 0; i + 1 < kArchiveCount; ++i)
        if (!journal.archives[i].existed || !IsOwnCopy(files, paths.archives[i].copy, journal.archives[i]))
            return false;
    return true;
}

// A leftover is the patch's own when its bytes prove it, or, for a staged file, when a
// verified journal stands over it. Those that are not go into `found`; gives their count.
int FindForeignLeftovers(FileLayer& files, const PatchPaths& paths, const Payload (&payloads)[kArchiveCount],
                         const JournalRead& preparing, const JournalRead& replacing, const JournalContents* journal,
                         const wchar_t* (&found)[kLeftoverNames])
{
    int count = 0;
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchivePaths& archive = paths.archives[i];
        if (files.Exists(archive.staged.Text()) && !journal && !FileHolds(files, archive.staged, payloads[i]))
            found[count++] = kStagedNames[i];
        if (files.Exists(archive.copy.Text()) && !SameBytes(files, archive.target, archive.copy) &&
            !(journal && (IsOwnCopy(files, archive.copy, journal->archives[i]) ||
                          HoldsMeasuredBytes(files, archive.target, journal->archives[i]))))
            found[count++] = kCopyNames[i];
    }
    if (preparing.state == JournalState::NotAJournal)
        found[count++] = kPreparingName;
    if (replacing.state == JournalState::NotAJournal)
        found[count++] = kReplacingName;
    return count;
}

RecoveryResult Recover(FileLayer& files, const PatchPaths& paths, const VPath& saveDir,
                       const PayloadLookup& lookup)
{
    if (!AnyOwnFile(files, paths))
        return Ended(Recovery::NothingToDo);
    // The edition is what "Arc04.dat" holds. A journal of another edition came with a
    // folder from another installation: it is no journal of this one.
    const Edition edition = EditionFromArchives(files, paths, lookup);
    JournalRead replacing = ReadJournal(files, paths.replacing);
    JournalRead preparing = ReadJournal(files, paths.preparing);
    for (JournalRead* read : {&replacing, &preparing})
        if (read->state == JournalState::Verified && read->contents.edition != edition)
            read->state = JournalState::NotAJournal;
    const bool replacingVerified = replacing.state == JournalState::Verified;
    const JournalContents* journal = replacingVerified ? &replacing.contents
                                     : preparing.state == JournalState::Verified ? &preparing.contents
                                                                                 : nullptr;
    const PayloadSet* set = FindPayloadSet(edition);
    if (!set) {
        // Nothing to compare the files with: none of them can be proven ours.
        OwnFile own[kLeftoverNames];
        const wchar_t* found[kLeftoverNames] = {};
        int count = 0;
        for (int i = 0, owns = OwnFiles(paths, own); i < owns; ++i)
            if (files.Exists(own[i].path->Text()))
                found[count++] = own[i].name;
        return count > 0 ? InTheWay(Recovery::NothingToDo, found, count) : Ended(Recovery::NothingToDo);
    }
    Payload payloads[kArchiveCount];
    bool isNew[kArchiveCount] = {};
    for (int i = 0; i < kArchiveCount; ++i) {
        payloads[i] = lookup(set->entries[i].payloadId);
        isNew[i] = FileHolds(files, paths.archives[i].target, payloads[i]);
    }

    // "Arc04.dat" goes in last: new, it means the patch was committed, and whatever is
    // not new yet is written from the program's own payloads.
    Recovery archives = journal ? Recovery::Undone : Recovery::NothingToDo;
    if (isNew[0] && isNew[1] && isNew[2]) {
        // Nothing to write: only a journal says that a patch stopped here.
        archives = journal ? Recovery::Completed : Recovery::NothingToDo;
    } else if (isNew[kArchiveCount - 1]) {
        PatchResult forward = CompleteArchives(files, paths, *set, payloads, isNew, journal != nullptr);
        if (forward.Failed()) {
            forward.changed = true;
            return Blocked(Recovery::NothingToDo, forward);
        }
        archives = Recovery::Completed;
    } else if (isNew[0] || isNew[1]) {
        PatchResult undo = journal ? PutArchivesBack(files, paths, *journal, isNew)
                                   : StepFailed(PatchFailure::NotOurs, replacing.state == JournalState::Absent
                                                                           ? kPreparingName
                                                                           : kReplacingName);
        if (undo.Failed() && undo.failure != PatchFailure::NotOurs) {
            undo.changed = true;
            return Blocked(Recovery::NothingToDo, undo);
        }
        if (!undo.Failed()) {
            archives = Recovery::Undone;
        } else {
            // No proof of the old bytes: the patch is completed instead.
            PatchResult forward = CompleteArchives(files, paths, *set, payloads, isNew, journal != nullptr);
            if (forward.Failed()) {
                forward.changed = true;
                return Blocked(Recovery::NothingToDo, forward);
            }
            archives = Recovery::Completed;
        }
    }

    const wchar_t* foreign[kLeftoverNames] = {};
    if (const int count = FindForeignLeftovers(files, paths, payloads, preparing, replacing, journal, foreign))
        return InTheWay(archives, foreign, count);
    // The saves go only where the disk shows a patch that stopped before removing them:
    // a journal of the replacing stage with the player's choice, and the copies it names,
    // which the patch removes only after the saves.
    if (archives == Recovery::Completed && replacingVerified && journal->removeSaves &&
        HasItsCopies(files, paths, *journal)) {
        DeleteSaveData(saveDir, files);
    }
    PatchResult discarded = kStepDone;
    if (replacingVerified && preparing.state == JournalState::Verified)
        discarded = RemoveOurs(files, paths.preparing, kPreparingName);
    if (!discarded.Failed())
        discarded = replacingVerified ? DiscardPatchFiles(files, paths, paths.replacing, kReplacingName)
                                      : DiscardPatchFiles(files, paths, paths.preparing, kPreparingName);
    if (discarded.Failed())
        return Blocked(archives, discarded);
    return Ended(archives);
}

} // namespace

RecoveryResult RecoverInterruptedPatch(const VPath& installDir, const VPath& saveDir, FileLayer& files,
                                       const PayloadLookup& lookup)
{
    PatchPaths paths;
    try {
        paths = PatchPathsIn(installDir);
    } catch (const VLib3::VPathTooLong&) {
        // A folder too long for the archives' paths holds no patch of ours.
        return Ended(Recovery::NothingToDo);
    }
    host::FileLock lock;
    PatchResult locked = TakePatchLock(lock, paths);
    if (locked.failure == PatchFailure::AnotherCopy)
        return Ended(Recovery::Busy);
    if (locked.Failed()) {
        // Without the lock nothing may change; only leftovers make that worth saying.
        return AnyOwnFile(files, paths) ? Blocked(Recovery::NothingToDo, locked) : Ended(Recovery::NothingToDo);
    }
    return Recover(files, paths, saveDir, lookup);
}

RecoveryResult RecoverInstalledGame(const Detection& located, FileLayer& files)
{
    // Detection names a folder that is too long; no patch can have run there.
    if (located.status != DetectStatus::Ok || located.info.installDir.IsEmpty())
        return Ended(Recovery::NothingToDo);
    return RecoverInterruptedPatch(located.info.installDir, located.info.saveDir, files);
}
