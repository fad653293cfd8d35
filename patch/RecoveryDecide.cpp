#include "patch/RecoveryDecide.h"

#include <algorithm>

namespace {

constexpr int kLast = kArchiveCount - 1;

bool IsPlain(const SeenFile& file)
{
    return file.kind == host::NameKind::File || file.kind == host::NameKind::None;
}

// The archive as the journal gives it before the patch: its bytes, or no file at all.
bool AsBefore(const SeenFile& archive, const ArchiveMeasure& record)
{
    return record.existed ? archive.recorded : !archive.Exists();
}

void Name(RecoveryPlan& plan, const wchar_t* name)
{
    plan.inTheWay[plan.named++] = name;
}

// Every archive not new holds what the journal gives, and every new one has its proven
// copy (or was not there before): an undo then ends with every archive as it was.
bool CanUndo(const RecoverySnapshot& seen, const bool (&isNew)[kArchiveCount])
{
    const JournalContents* journal = seen.Journal();
    if (!journal || journal->completing || isNew[kLast])
        return false;
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchiveMeasure& record = journal->archives[i];
        const SeenFile& copy = seen.copies[i];
        if (isNew[i] ? record.existed && !(copy.PlainOwnFile() && copy.recorded) : !AsBefore(seen.archives[i], record))
            return false;
    }
    return true;
}

bool AgreesWithJournal(const RecoverySnapshot& seen)
{
    const JournalContents* journal = seen.Journal();
    for (int i = 0; journal && i < kArchiveCount; ++i)
        if (!AsBefore(seen.archives[i], journal->archives[i]))
            return false;
    return journal != nullptr;
}

void NameEveryPatchFile(const RecoverySnapshot& seen, RecoveryPlan& plan)
{
    for (int i = 0; i < kArchiveCount; ++i) {
        if (seen.staged[i].Exists())
            Name(plan, kStagedNames[i]);
        if (seen.copies[i].Exists())
            Name(plan, kCopyNames[i]);
    }
    for (int j = 0; j < kJournalNames; ++j)
        if (seen.journals[j] != JournalState::None)
            Name(plan, j == kPreparing ? kPreparingName : kReplacingName);
}

// Anything of the patch's beside the archives, or archives some of which hold their
// payloads and some not.
bool HasSomethingToEnd(const RecoverySnapshot& seen)
{
    int fresh = 0;
    for (int i = 0; i < kArchiveCount; ++i) {
        if (seen.staged[i].Exists() || seen.copies[i].Exists())
            return true;
        fresh += seen.archives[i].payload ? 1 : 0;
    }
    return seen.lockInTheWay || seen.journals[kPreparing] != JournalState::None ||
           seen.journals[kReplacing] != JournalState::None || (fresh > 0 && fresh < kArchiveCount);
}

} // namespace

bool RecoveryPlan::Acts() const
{
    for (int i = 0; i < kArchiveCount; ++i)
        if (steps[i] != ArchiveStep::Keep || removeStaged[i] || removeCopy[i])
            return true;
    return removeJournal[kPreparing] || removeJournal[kReplacing] || removeSaves;
}

RecoveryPlan DecideRecovery(const RecoverySnapshot& seen)
{
    RecoveryPlan plan;
    if (seen.held && HasSomethingToEnd(seen)) {
        // The game running, a virus scanner or a backup: its file is neither in the way
        // nor ours to judge, and the player is told to close it. Where nothing needs
        // ending, a held archive is the patch's to meet, as on any start.
        plan.held = seen.held;
        plan.row = "a file held by another program";
        return plan;
    }
    if (seen.lockInTheWay)
        Name(plan, kLockName);
    if (seen.edition == EditionUnknown) {
        // Nothing to compare the files with: none of them can be proven ours.
        plan.row = "Arc04.dat of no edition";
        NameEveryPatchFile(seen, plan);
        return plan;
    }
    bool isNew[kArchiveCount] = {};
    bool archivesPlain = true;
    int fresh = 0;
    for (int i = 0; i < kArchiveCount; ++i) {
        isNew[i] = seen.archives[i].payload;
        fresh += isNew[i] ? 1 : 0;
        // A link, a folder or a name that cannot be told in an archive's place: not ours to
        // write through or move.
        if (!IsPlain(seen.archives[i])) {
            Name(plan, kArchiveNames[i]);
            archivesPlain = false;
        }
    }
    plan.archivesMixed = fresh > 0 && fresh < kArchiveCount;
    const JournalContents* journal = seen.Journal();
    // With no archive new, a journal that does not agree with the archives proves nothing,
    // nor does a completion's: a completion only ever starts where an archive is new.
    const bool trusted = journal && (fresh > 0 || (AgreesWithJournal(seen) && !journal->completing));

    // The archives' own bytes decide; the journal only adds what bytes cannot tell.
    // Each row with the words the log gives it.
    struct Row {
        Recovery ends;
        const char* words;
    };
    const Row row =
        fresh == kArchiveCount ? (journal ? Row{Recovery::Completed, "all new, a journal"}
                                          : Row{Recovery::NothingToDo, "all new, no journal"})
        : isNew[kLast]                ? Row{Recovery::Completed, "Arc04.dat new, others not"}  // committed
        : fresh > 0 && CanUndo(seen, isNew) ? Row{Recovery::Undone, "some new, a journal and copies to undo them"}
        : fresh > 0                   ? Row{Recovery::Completed, "some new, no proof of the old bytes"}
        : trusted                     ? Row{Recovery::Undone, "none new, a journal that agrees"}  // before any replace
                                      : Row{Recovery::NothingToDo, "none new, no journal that agrees"};
    const Recovery ends = row.ends;
    plan.row = row.words;

    bool stagedBlocks = false;
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchiveMeasure& record = journal ? journal->archives[i] : ArchiveMeasure();
        plan.steps[i] = ends == Recovery::Completed && !isNew[i]  ? ArchiveStep::Complete
                        : ends == Recovery::Undone && isNew[i]    ? (record.existed ? ArchiveStep::PutBack
                                                                                    : ArchiveStep::RemoveNew)
                                                                  : ArchiveStep::Keep;
        // A staged file is ours by its payload, or, under a journal, as a cut write left it.
        const SeenFile& staged = seen.staged[i];
        const bool stagedOurs = staged.PlainOwnFile() && (staged.payload || (trusted && staged.partOfPayload));
        if (staged.Exists() && !stagedOurs) {
            Name(plan, kStagedNames[i]);
            stagedBlocks = stagedBlocks || plan.steps[i] == ArchiveStep::Complete;
        } else {
            plan.removeStaged[i] = staged.Exists() && plan.steps[i] != ArchiveStep::Complete;
        }
        // A copy is ours by the bytes the journal gives; the last archive is never copied.
        const SeenFile& copy = seen.copies[i];
        const bool copyOurs = i < kLast && copy.PlainOwnFile() && trusted && copy.recorded;
        if (copy.Exists() && !copyOurs)
            Name(plan, kCopyNames[i]);
        else
            plan.removeCopy[i] = copy.Exists() && plan.steps[i] != ArchiveStep::PutBack;
    }
    for (int j = 0; j < kJournalNames; ++j) {
        if (seen.journals[j] == JournalState::NotAJournal || (seen.journals[j] == JournalState::Verified && !trusted))
            Name(plan, j == kPreparing ? kPreparingName : kReplacingName);
        else
            plan.removeJournal[j] = seen.journals[j] == JournalState::Verified;
    }

    // A completion with no journal writes its own under a free journal name first; with
    // neither free, a kill inside it could not be ended.
    bool anyComplete = false;
    for (ArchiveStep step : plan.steps)
        anyComplete = anyComplete || step == ArchiveStep::Complete;
    plan.writeJournal = anyComplete && !journal;
    const bool journalBlocks = plan.writeJournal && seen.journals[kPreparing] != JournalState::None &&
                               seen.journals[kReplacing] != JournalState::None;
    if (seen.lockInTheWay || !archivesPlain || stagedBlocks || journalBlocks) {
        // The archives cannot be ended now: nothing is changed at all.
        const RecoveryPlan stopped = plan;
        plan = RecoveryPlan();
        std::copy(stopped.inTheWay, stopped.inTheWay + stopped.named, plan.inTheWay);
        plan.named = stopped.named;
        plan.archivesMixed = stopped.archivesMixed;
        plan.row = !archivesPlain ? "an archive not a plain file" : stopped.row;
        return plan;
    }
    plan.archives = ends;
    // The saves go only where the disk shows a patch that stopped before removing them: a
    // journal of the replacing stage with the player's choice for this save folder, and the
    // copies it names, which the patch removes only after the saves.
    bool copiesStay = journal != nullptr;
    for (int i = 0; journal && i < kLast; ++i)
        copiesStay = copiesStay && journal->archives[i].existed && seen.copies[i].PlainOwnFile() &&
                     seen.copies[i].recorded;
    plan.removeSaves = ends == Recovery::Completed && seen.journal == kReplacing && !journal->completing &&
                       journal->removeSaves && seen.saveFolderMatches && seen.savesAllowed && copiesStay;
    if (plan.named > 0) {
        // The archives are ended; what else is there stays until the player moved the rest.
        for (int i = 0; i < kArchiveCount; ++i)
            plan.removeStaged[i] = plan.removeCopy[i] = false;
        plan.removeJournal[kPreparing] = plan.removeJournal[kReplacing] = false;
        plan.removeSaves = false;
    }
    return plan;
}
