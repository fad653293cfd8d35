#include "patch/RecoveryDecide.h"

#include "patch/RecoveryTable.h"

#include <algorithm>

namespace {

constexpr int kLast = kArchiveCount - 1;

bool IsPlain(const SeenFile& file)
{
    return file.kind == host::NameKind::File || file.kind == host::NameKind::None;
}

int NewArchives(const RecoverySnapshot& seen)
{
    int fresh = 0;
    for (const SeenFile& archive : seen.archives)
        fresh += archive.payload ? 1 : 0;
    return fresh;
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

// The rows' conditions (RecoveryTable.h), in the table's order.

// A file another program holds (the game running, a virus scanner, a backup) where a
// patch needs ending: anything of the patch's beside the archives, or archives some of
// which hold their payloads and some not. The held file is neither in the way nor ours
// to judge. Where nothing needs ending, a held archive is the patch's to meet, as on any
// start.
bool HeldWithSomethingToEnd(const RecoverySnapshot& seen)
{
    return seen.held && seen.SomethingToEnd();
}

// Nothing to compare the files with: none of them can be proven ours.
bool NoEdition(const RecoverySnapshot& seen)
{
    return seen.edition == EditionUnknown;
}

// A link, a folder or a name that cannot be told in an archive's place: not ours to
// write through or move.
bool ArchiveNotPlain(const RecoverySnapshot& seen)
{
    return !std::all_of(std::begin(seen.archives), std::end(seen.archives), IsPlain);
}

bool AllNew(const RecoverySnapshot& seen)
{
    return NewArchives(seen) == kArchiveCount;
}

bool AllNewWithJournal(const RecoverySnapshot& seen)
{
    return AllNew(seen) && seen.Journal();
}

// The last archive is replaced last: the patch was committed.
bool LastNew(const RecoverySnapshot& seen)
{
    return seen.archives[kLast].payload;
}

bool SomeNew(const RecoverySnapshot& seen)
{
    return NewArchives(seen) > 0;
}

// Every archive not new holds what the journal gives, and every new one has its proven
// copy (or was not there before): an undo then ends with every archive as it was.
bool SomeNewAndUndoable(const RecoverySnapshot& seen)
{
    const JournalContents* journal = seen.Journal();
    if (!SomeNew(seen) || !journal || journal->completing || LastNew(seen))
        return false;
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchiveMeasure& record = journal->archives[i];
        const SeenFile& copy = seen.copies[i];
        if (seen.archives[i].payload ? record.existed && !(copy.PlainOwnFile() && copy.recorded)
                                     : !AsBefore(seen.archives[i], record))
            return false;
    }
    return true;
}

// With no archive new, a journal that does not agree with the archives proves nothing,
// nor does a completion's: a completion only ever starts where an archive is new.
bool JournalTrusted(const RecoverySnapshot& seen)
{
    const JournalContents* journal = seen.Journal();
    return journal && (SomeNew(seen) || (AgreesWithJournal(seen) && !journal->completing));
}

bool Always(const RecoverySnapshot&)
{
    return true;
}

struct RecoveryRow {
    bool (*holds)(const RecoverySnapshot&);
    RowAct act;
    Recovery ends;
    const char* words;
};

#define QUORVINT_PROGRAM_ROW(condition, act, ends, words, archives, beside, done, outcome) \
    {condition, act, ends, words},
constexpr RecoveryRow kRows[] = {QUORVINT_RECOVERY_ROWS(QUORVINT_PROGRAM_ROW)};
#undef QUORVINT_PROGRAM_ROW

const RecoveryRow& RowFor(const RecoverySnapshot& seen)
{
    // The last row always holds.
    return *std::find_if(std::begin(kRows), std::end(kRows), [&](const RecoveryRow& row) { return row.holds(seen); });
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
    const RecoveryRow& row = RowFor(seen);
    RecoveryPlan plan;
    plan.row = row.words;
    if (row.act == RowAct::TellHeld) {
        plan.held = seen.held;
        return plan;
    }
    if (seen.lockInTheWay)
        Name(plan, kLockName);
    if (row.act == RowAct::NameAll) {
        NameEveryPatchFile(seen, plan);
        return plan;
    }
    bool isNew[kArchiveCount] = {};
    for (int i = 0; i < kArchiveCount; ++i) {
        isNew[i] = seen.archives[i].payload;
        if (!IsPlain(seen.archives[i]))
            Name(plan, kArchiveNames[i]);
    }
    const int fresh = NewArchives(seen);
    plan.archivesMixed = fresh > 0 && fresh < kArchiveCount;
    const JournalContents* journal = seen.Journal();
    const bool trusted = JournalTrusted(seen);
    const Recovery ends = row.ends;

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
    if (row.act == RowAct::Stop || seen.lockInTheWay || stagedBlocks || journalBlocks) {
        // The archives cannot be ended now: nothing is changed at all.
        const RecoveryPlan stopped = plan;
        plan = RecoveryPlan();
        std::copy(stopped.inTheWay, stopped.inTheWay + stopped.named, plan.inTheWay);
        plan.named = stopped.named;
        plan.archivesMixed = stopped.archivesMixed;
        plan.row = row.words;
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
