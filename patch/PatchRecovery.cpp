#include "patch/PatchRecovery.h"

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

RecoveryResult Ended(Recovery outcome)
{
    RecoveryResult result;
    result.outcome = outcome;
    return result;
}

RecoveryResult Stopped(Recovery archives, const PatchResult& problem)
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
    bool StillAsSeen(const VPath& path, const SeenFile& was, const Payload& payload, bool hashed) const
    {
        ArchiveMeasure same;
        same.existed = hashed && was.whole;
        same.size = was.size;
        std::memcpy(same.sha256, was.sha256, sizeof same.sha256);
        const SeenFile now = SeeFile(files_, path, payload, &same, hashed);
        return now.PlainOwnFile() && now.whole && was.whole && now.size == was.size && now.recorded == same.existed &&
               now.payload == was.payload && now.partOfPayload == was.partOfPayload;
    }

    PatchResult Complete(const RecoveryPlan& plan)
    {
        if (plan.writeJournal && seen_.journals[kPreparing] == JournalState::Absent) {
            // So that a kill inside the completion still proves its staged files.
            JournalContents journal;
            journal.edition = seen_.edition;
            journal.completing = true;
            PatchResult written = WriteJournal(files_, paths_, journal);
            if (written.Failed())
                return written;
            wroteJournal_ = true;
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
            if (staged.payload) {
                if (!StillAsSeen(archive.staged, staged, payload, false))
                    return NotAsSeen(kStagedNames[i]);
                continue;
            }
            if (staged.Present()) {
                if (!StillAsSeen(archive.staged, staged, payload, false))
                    return NotAsSeen(kStagedNames[i]);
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
            if (kind != host::NameKind::File && kind != host::NameKind::Absent)
                return NotAsSeen(kArchiveNames[i]);
            PatchResult replaced = ReplaceArchive(files_, archive.staged, archive.target, kArchiveNames[i]);
            if (replaced.Failed())
                return replaced;
        }
        return kStepDone;
    }

    PatchResult Undo(const RecoveryPlan& plan)
    {
        const JournalContents& journal = seen_.contents;
        // Every copy is checked before any archive is touched: an undo that stops half-way
        // would leave a new mix.
        for (int i = 0; i < kArchiveCount; ++i)
            if (plan.steps[i] == ArchiveStep::PutBack && !IsOwnCopy(files_, paths_.archives[i].copy, journal.archives[i]))
                return NotAsSeen(kCopyNames[i]);
        for (int i = kLast; i >= 0; --i) {
            if (plan.steps[i] != ArchiveStep::PutBack && plan.steps[i] != ArchiveStep::RemoveNew)
                continue;
            const ArchivePaths& archive = paths_.archives[i];
            // Only its payload is replaced or removed.
            if (!SeeFile(files_, archive.target, PayloadOf(i), nullptr, false).payload)
                return NotAsSeen(kArchiveNames[i]);
            PatchResult result = plan.steps[i] == ArchiveStep::PutBack
                                     ? ReplaceArchive(files_, archive.copy, archive.target, kArchiveNames[i])
                                     : RemovePatchFile(files_, archive.target, kArchiveNames[i]);
            if (result.Failed())
                return result;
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
                if (!StillAsSeen(archive.staged, seen_.staged[i], PayloadOf(i), false))
                    return NotAsSeen(kStagedNames[i]);
                PatchResult removed = RemovePatchFile(files_, archive.staged, kStagedNames[i]);
                if (removed.Failed())
                    return removed;
            }
            if (plan.removeCopy[i]) {
                if (!StillAsSeen(archive.copy, seen_.copies[i], Payload(), true))
                    return NotAsSeen(kCopyNames[i]);
                PatchResult removed = RemovePatchFile(files_, archive.copy, kCopyNames[i]);
                if (removed.Failed())
                    return removed;
            }
        }
        const VPath* journals[kJournalNames] = {&paths_.preparing, &paths_.replacing};
        const wchar_t* names[kJournalNames] = {kPreparingName, kReplacingName};
        // The one the recovery goes by goes last.
        const int order[kJournalNames] = {seen_.journal == kPreparing ? kReplacing : kPreparing,
                                          seen_.journal == kPreparing ? kPreparing : kReplacing};
        for (int j : order) {
            if (!plan.removeJournal[j])
                continue;
            if (ReadJournal(files_, *journals[j]).state != JournalState::Verified)
                return NotAsSeen(names[j]);
            PatchResult removed = RemovePatchFile(files_, *journals[j], names[j]);
            if (removed.Failed())
                return removed;
        }
        return kStepDone;
    }

    bool WroteJournal() const { return wroteJournal_; }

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
            const bool before = journal && (journal->archives[i].existed
                                                ? (i < kLast ? now.recorded : now.PlainOwnFile() && !now.payload)
                                                : !now.Present());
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
    bool wroteJournal_ = false;
};

RecoveryResult Act(FileLayer& files, const PatchPaths& paths, const VPath& saveDir, const RecoverySnapshot& seen,
                   const RecoveryPlan& plan, const PayloadLookup& lookup)
{
    RecoveryResult result;
    result.archives = plan.archives;
    for (int i = 0; i < plan.named; ++i)
        result.inTheWay[i] = plan.inTheWay[i];
    if (seen.edition == EditionUnknown || !plan.Acts()) {
        if (plan.named == 0)
            return Ended(plan.archives);
        result.outcome = Recovery::Stopped;
        result.problem = StepFailed(PatchFailure::InTheWay, plan.inTheWay[0], plan.archivesMixed);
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
    if (step.Failed()) {
        step.archivesMixed = mixed;
        return Stopped(Recovery::NothingToDo, step);
    }
    if (plan.removeSaves) {
        RemoveFoundSaves(saveDir, seen.contents.saves, files);
        result.savesRemoved = true;
    }
    if (plan.named == 0)
        step = acting.RemovePatchFiles(plan);
    // The completion's own journal goes once the completion is done, last.
    if (!step.Failed() && acting.WroteJournal())
        step = RemovePatchFile(files, paths.preparing, kPreparingName);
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
        if (files.KindOf(paths.archives[i].staged.Text()) != host::NameKind::Absent ||
            files.KindOf(paths.archives[i].copy.Text()) != host::NameKind::Absent)
            return true;
    return files.KindOf(paths.preparing.Text()) != host::NameKind::Absent ||
           files.KindOf(paths.replacing.Text()) != host::NameKind::Absent;
}

} // namespace

RecoveryResult RecoverHoldingLock(FileLayer& files, const PatchPaths& paths, const VPath& saveDir,
                                  const PayloadLookup& lookup, bool lockInTheWay, bool mayRemoveSaves)
{
    RecoverySnapshot seen = ObserveRecovery(files, paths, saveDir, lookup);
    seen.lockInTheWay = lockInTheWay;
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
        return AnyOwnName(files, paths) ? Stopped(Recovery::NothingToDo, locked) : Ended(Recovery::NothingToDo);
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
