#include "patch/PatchRecovery.h"

#include "patch/ArchiveSize.h"
#include "patch/ArchiveSteps.h"
#include "patch/FileProof.h"
#include "patch/Journal.h"
#include "patch/Patch.h"
#include "patch/PayloadIntegrity.h"
#include "patch/SaveData.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using VLib3::VPath;

namespace {

constexpr int kLast = kArchiveCount - 1;

// What the archives end as once the run made them `became` (NothingToDo: left as they were).
ArchivesEnd EndOf(Recovery became, bool mixed)
{
    return mixed                            ? ArchivesEnd::Mixed
           : became == Recovery::Completed ? ArchivesEnd::AllNew
           : became == Recovery::Undone    ? ArchivesEnd::AllOld
                                            : ArchivesEnd::Untouched;
}

RecoveryResult Ended(Recovery outcome)
{
    RecoveryResult result;
    result.outcome = outcome;
    result.archives = EndOf(outcome, false);
    return result;
}

RecoveryResult Stopped(ArchivesEnd archives, const PatchResult& problem)
{
    RecoveryResult result;
    result.outcome = Recovery::Stopped;
    result.archives = archives;
    result.problem = problem;
    return result;
}

PatchResult NotAsSeen(const wchar_t* name)
{
    return StepFailed(PatchFailure::InTheWay, name);
}

// A file seen again that no longer proves what it did: held by another program since,
// or changed and then in the way.
PatchResult NotAsSeen(const wchar_t* name, const SeenFile& now)
{
    return now.held ? StepFailed(PatchFailure::InUse, name) : NotAsSeen(name);
}

// One recovery's acting on its plan. Each step looks at its file again right before it
// acts: a file that is no longer what the snapshot saw stops the recovery, named.
class Acting {
public:
    Acting(FileLayer& files, const PatchPaths& paths, const RecoverySnapshot& seen, const PayloadLookup& lookup)
        : files_(files), paths_(paths), seen_(seen), lookup_(lookup), set_(*FindPayloadSet(seen.edition))
    {
    }

    Payload PayloadOf(int i) const { return lookup_(set_.entries[i].payloadId); }

    // Still a plain file of the account's own that proves what it proved when seen: the
    // same bytes for a copy (hashed), the same part of its payload for a staged file.
    // Otherwise the step stops, the file named.
    PatchResult StillAsSeen(const VPath& path, const SeenFile& was, const Payload& payload, bool hashed,
                            const wchar_t* name) const
    {
        ArchiveMeasure same;
        same.existed = hashed && was.whole;
        same.size = was.size;
        std::memcpy(same.sha256, was.sha256, sizeof same.sha256);
        const SeenFile now = SeeFile(files_, path, payload, &same, hashed);
        const bool still = now.PlainOwnFile() && now.whole && was.whole && now.size == was.size &&
                           now.recorded == same.existed && now.payload == was.payload &&
                           now.partOfPayload == was.partOfPayload;
        return still ? kStepDone : NotAsSeen(name, now);
    }

    PatchResult Complete(const RecoveryPlan& plan)
    {
        if (plan.writeJournal) {
            // So that a kill inside the completion still proves its staged files, whatever
            // lies under the first journal name (the patch's own, cut by a power cut).
            JournalContents journal;
            journal.edition = seen_.edition;
            journal.completing = true;
            ownJournal_ = seen_.journals[kPreparing] == JournalState::None ? kPreparing : kReplacing;
            PatchResult written = WriteJournalAt(files_, JournalPath(ownJournal_), JournalName(ownJournal_), journal);
            if (written.Failed()) {
                ownJournal_ = -1;
                return written;
            }
        }
        for (int i = 0; i < kArchiveCount; ++i) {
            if (plan.steps[i] != ArchiveStep::Complete)
                continue;
            const Payload payload = PayloadOf(i);
            // A damaged program never writes damaged game data.
            if (!IsPayloadIntact(set_.entries[i].payloadId, payload))
                return StepFailed(PatchFailure::DamagedProgram, kArchiveNames[i]);
            const ArchivePaths& archive = paths_.archives[i];
            const SeenFile& staged = seen_.staged[i];
            if (staged.Exists()) {
                PatchResult still = StillAsSeen(archive.staged, staged, payload, false, kStagedNames[i]);
                if (still.Failed())
                    return still;
                if (staged.payload)
                    continue;
                PatchResult removed = RemovePatchFile(files_, archive.staged, kStagedNames[i]);
                if (removed.Failed())
                    return removed;
            }
            PatchResult written = StagePayload(files_, archive, payload, kArchiveNames[i]);
            if (written.Failed())
                return written;
        }
        for (int i = 0; i < kArchiveCount; ++i) {
            if (plan.steps[i] != ArchiveStep::Complete)
                continue;
            const ArchivePaths& archive = paths_.archives[i];
            const host::NameKind kind = files_.KindOf(archive.target.Text());
            if (kind != host::NameKind::File && kind != host::NameKind::None)
                return NotAsSeen(kArchiveNames[i]);
            // Its staged file looked at again last: the other archives' writes came between.
            const SeenFile staged = SeeFile(files_, archive.staged, PayloadOf(i), nullptr, false);
            if (!staged.PlainOwnFile() || !staged.payload)
                return NotAsSeen(kStagedNames[i], staged);
            PatchResult replaced = ReplaceArchive(files_, archive.staged, archive.target, kArchiveNames[i]);
            if (replaced.Failed())
                return replaced;
            archivesChanged_ = true;
        }
        return kStepDone;
    }

    PatchResult Undo(const RecoveryPlan& plan)
    {
        const JournalContents& journal = seen_.contents;
        // Every copy is checked before any archive is touched: an undo that stops half-way
        // would leave a new mix.
        for (int i = 0; i < kArchiveCount; ++i) {
            if (plan.steps[i] != ArchiveStep::PutBack)
                continue;
            const SeenFile copy = SeeFile(files_, paths_.archives[i].copy, Payload(), &journal.archives[i], true);
            if (!copy.PlainOwnFile() || !copy.recorded)
                return NotAsSeen(kCopyNames[i], copy);
        }
        for (int i = kLast; i >= 0; --i) {
            if (plan.steps[i] != ArchiveStep::PutBack && plan.steps[i] != ArchiveStep::RemoveNew)
                continue;
            const ArchivePaths& archive = paths_.archives[i];
            // Only its payload is replaced or removed.
            const SeenFile now = SeeFile(files_, archive.target, PayloadOf(i), nullptr, false);
            if (!now.payload)
                return NotAsSeen(kArchiveNames[i], now);
            PatchResult result = plan.steps[i] == ArchiveStep::PutBack
                                     ? ReplaceArchive(files_, archive.copy, archive.target, kArchiveNames[i])
                                     : RemovePatchFile(files_, archive.target, kArchiveNames[i]);
            if (result.Failed())
                return result;
            archivesChanged_ = true;
        }
        return kStepDone;
    }

    // The staged files and copies proven ours, then the journals: a journal stays while any
    // file it stands over does, so that whatever a kill leaves is still proven.
    PatchResult RemovePatchFiles(const RecoveryPlan& plan)
    {
        for (int i = 0; i < kArchiveCount; ++i) {
            const ArchivePaths& archive = paths_.archives[i];
            if (plan.removeStaged[i]) {
                PatchResult removed = StillAsSeen(archive.staged, seen_.staged[i], PayloadOf(i), false, kStagedNames[i]);
                if (removed.Failed())
                    return removed;
                removed = RemovePatchFile(files_, archive.staged, kStagedNames[i]);
                if (removed.Failed())
                    return removed;
            }
            if (plan.removeCopy[i]) {
                PatchResult removed = StillAsSeen(archive.copy, seen_.copies[i], Payload(), true, kCopyNames[i]);
                if (removed.Failed())
                    return removed;
                removed = RemovePatchFile(files_, archive.copy, kCopyNames[i]);
                if (removed.Failed())
                    return removed;
            }
        }
        // The one the recovery goes by goes last.
        const int order[kJournalNames] = {seen_.journal == kPreparing ? kReplacing : kPreparing,
                                          seen_.journal == kPreparing ? kPreparing : kReplacing};
        for (int j : order) {
            if (!plan.removeJournal[j])
                continue;
            const JournalRead now = ReadJournal(files_, JournalPath(j));
            if (now.state != JournalState::Verified)
                return now.held ? StepFailed(PatchFailure::InUse, JournalName(j)) : NotAsSeen(JournalName(j));
            PatchResult removed = RemovePatchFile(files_, JournalPath(j), JournalName(j));
            if (removed.Failed())
                return removed;
        }
        return kStepDone;
    }

    // The completion's own journal goes once the completion is done, last.
    PatchResult RemoveOwnJournal() const
    {
        if (ownJournal_ < 0)
            return kStepDone;
        // Read again like any other: another program may have put a file in its place.
        const JournalRead now = ReadJournal(files_, JournalPath(ownJournal_));
        if (now.state != JournalState::Verified || !now.contents.completing)
            return now.held ? StepFailed(PatchFailure::InUse, JournalName(ownJournal_)) : NotAsSeen(JournalName(ownJournal_));
        return RemovePatchFile(files_, JournalPath(ownJournal_), JournalName(ownJournal_));
    }

    // Whether an archive was replaced or removed: a stop after that never says nothing changed.
    bool ArchivesChanged() const { return archivesChanged_; }

    const VPath& JournalPath(int j) const { return j == kPreparing ? paths_.preparing : paths_.replacing; }
    static const wchar_t* JournalName(int j) { return j == kPreparing ? kPreparingName : kReplacingName; }

    // What the archives hold now: all their payloads, all as the journal gives them, or a mix.
    Recovery ArchivesNow(bool& mixed) const
    {
        int fresh = 0;
        int asBefore = 0;
        const JournalContents* journal = seen_.Journal();
        for (int i = 0; i < kArchiveCount; ++i) {
            const ArchivePaths& archive = paths_.archives[i];
            const ArchiveMeasure* record = journal && i < kLast ? &journal->archives[i] : nullptr;
            const SeenFile now = SeeFile(files_, archive.target, PayloadOf(i), record, record != nullptr);
            fresh += now.payload ? 1 : 0;
            // The journal keeps no bytes of the last archive: as before is its edition's old size.
            const bool before = journal && (journal->archives[i].existed
                                                ? (i < kLast ? now.recorded : now.PlainOwnFile() && !now.payload &&
                                                                                  MeasureArchiveSize(files_, archive.target)
                                                                                          .EditionGiven() == seen_.edition)
                                                : !now.Exists());
            asBefore += before ? 1 : 0;
        }
        mixed = fresh > 0 && fresh < kArchiveCount;
        return fresh == kArchiveCount ? Recovery::Completed
               : asBefore == kArchiveCount && !seen_.contents.completing ? Recovery::Undone
                                                                       : Recovery::NothingToDo;
    }

private:
    FileLayer& files_;
    const PatchPaths& paths_;
    const RecoverySnapshot& seen_;
    const PayloadLookup& lookup_;
    const PayloadSet& set_;
    int ownJournal_ = -1;  // the journal name the completion wrote its own under
    bool archivesChanged_ = false;
};

RecoveryResult Act(FileLayer& files, const PatchPaths& paths, const VPath& saveDir, const RecoverySnapshot& seen,
                   const RecoveryPlan& plan, const PayloadLookup& lookup)
{
    if (plan.held)
        return Stopped(EndOf(Recovery::NothingToDo, plan.archivesMixed), StepFailed(PatchFailure::InUse, plan.held));
    RecoveryResult result;
    result.archives = EndOf(plan.archives, plan.archivesMixed && plan.archives == Recovery::NothingToDo);
    for (int i = 0; i < plan.named; ++i)
        result.inTheWay[i] = plan.inTheWay[i];
    if (seen.edition == EditionUnknown || !plan.Acts()) {
        if (plan.named == 0)
            return Ended(plan.archives);
        result.outcome = Recovery::Stopped;
        result.problem = StepFailed(PatchFailure::InTheWay, plan.inTheWay[0]);
        return result;
    }
    Acting acting(files, paths, seen, lookup);
    PatchResult step = plan.archives == Recovery::Completed ? acting.Complete(plan)
                       : plan.archives == Recovery::Undone  ? acting.Undo(plan)
                                                            : kStepDone;
    bool mixed = false;
    const Recovery now = acting.ArchivesNow(mixed);
    // Never a claim the disk does not show.
    if (!step.Failed() && plan.archives != Recovery::NothingToDo && now != plan.archives)
        step = StepFailed(PatchFailure::Other);
    // A failed step may still have changed the archives: what they show is what is said,
    // and archives changed but not ended as planned (another program changed one since it
    // was seen) are said to be mixed, whatever they show now.
    if (step.Failed()) {
        const bool unended = acting.ArchivesChanged() && now != Recovery::Completed && now != Recovery::Undone;
        return Stopped(EndOf(now, mixed || unended), step);
    }
    if (plan.removeSaves) {
        RemoveFoundSaves(saveDir, seen.contents.saves, files);
        result.savesRemoved = true;
    }
    if (plan.named == 0)
        step = acting.RemovePatchFiles(plan);
    if (!step.Failed())
        step = acting.RemoveOwnJournal();
    if (step.Failed()) {
        result.outcome = Recovery::Stopped;
        result.problem = step;
        std::fill(std::begin(result.inTheWay), std::end(result.inTheWay), nullptr);
        return result;
    }
    if (plan.named > 0) {
        result.outcome = Recovery::Stopped;
        result.problem = StepFailed(PatchFailure::InTheWay, plan.inTheWay[0]);
        return result;
    }
    RecoveryResult ended = Ended(plan.archives);
    ended.savesRemoved = result.savesRemoved;
    return ended;
}

bool AnyOwnName(FileLayer& files, const PatchPaths& paths)
{
    for (int i = 0; i < kArchiveCount; ++i)
        if (files.KindOf(paths.archives[i].staged.Text()) != host::NameKind::None ||
            files.KindOf(paths.archives[i].copy.Text()) != host::NameKind::None)
            return true;
    return files.KindOf(paths.preparing.Text()) != host::NameKind::None ||
           files.KindOf(paths.replacing.Text()) != host::NameKind::None;
}

} // namespace

RecoveryResult RecoverHoldingLock(FileLayer& files, const PatchPaths& paths, const VPath& saveDir,
                                  const PayloadLookup& lookup, bool lockInTheWay, bool mayRemoveSaves)
{
    RecoverySnapshot seen = ObserveRecovery(files, paths, saveDir, lookup, lockInTheWay);
    seen.savesAllowed = mayRemoveSaves;
    const RecoveryPlan plan = DecideRecovery(seen);
    RecoveryResult result = Act(files, paths, saveDir, seen, plan, lookup);
    result.row = plan.row;
    return result;
}

RecoveryResult RecoverInterruptedPatch(const VPath& installDir, const VPath& saveDir, FileLayer& files,
                                       const PayloadLookup& lookup, bool mayRemoveSaves)
{
    PatchPaths paths;
    try {
        paths = PatchPathsIn(installDir);
    } catch (const VLib3::VPathTooLong&) {
        // A folder too long for the archives' paths holds no patch of ours.
        return Ended(Recovery::NothingToDo);
    }
    FileLayer::Lock lock;
    PatchResult locked = TakePatchLock(files, lock, paths);
    if (locked.failure == PatchFailure::AnotherCopy)
        return Ended(Recovery::Busy);
    if (locked.Failed() && locked.failure != PatchFailure::InTheWay) {
        // Without the lock nothing may change; only patch files make that worth saying.
        return AnyOwnName(files, paths) ? Stopped(ArchivesEnd::Untouched, locked) : Ended(Recovery::NothingToDo);
    }
    // A file in the lock's place: nothing changes, but everything else in the way is
    // named with it, in the one message.
    return RecoverHoldingLock(files, paths, saveDir, lookup, locked.Failed(), mayRemoveSaves);
}

RecoveryResult RecoverInstalledGame(const LocatedGame& located, bool mayRemoveSaves, FileLayer& files)
{
    // Detection names a folder that is too long; no patch can have run there.
    if (located.status != DetectStatus::Ok || located.installDir.IsEmpty())
        return Ended(Recovery::NothingToDo);
    return RecoverInterruptedPatch(located.installDir, located.saveDir, files, FindPayload,
                                   mayRemoveSaves);
}
