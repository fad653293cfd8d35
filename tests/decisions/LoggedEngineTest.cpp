// The engine and the dialog of /LOG: the run goes exactly as without the log, its
// outcome the same, and the log holds what the engine found and what the player saw.
#include "FakeMainDialog.h"
#include "StringLog.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/LoggedEngine.h"
#include "Update/decisions/Unattended.h"

#include <gtest/gtest.h>

namespace {

// Settings gives this one folder for both the install and the save folder. The tests that must
// tell the two apart use paths of their own.
const wchar_t kDir[] = L"C:\\Games\\Quorvint";

// A row of answers for the fake engine, with a log line that these answers must lead to. Prepare
// copies the four members between name and line into an engine. The name serves only the failure
// trace, and line is checked only in the unattended test, where the log can be written.
struct Setting {
    const char* name;
    Detection detection;
    bool canWrite;
    RecoveryResult recovery;
    PatchResult patch;
    const char* line;  // one line the log must hold
};

// Sets the outcome alone and leaves the archives, the problem, the row and the saves at their
// defaults, so the helpers below add just the part that their rows are about.
RecoveryResult RecoveryOf(Recovery outcome)
{
    RecoveryResult result;
    result.outcome = outcome;
    return result;
}

// Adds the two extras that the log appends after the outcome: with a row and savesRemoved set,
// "recovery: completed" goes on with "; by the row: ..." and "; the interrupted patch's saves
// removed".
RecoveryResult ByRow(Recovery outcome, const char* row, bool savesRemoved)
{
    RecoveryResult result = RecoveryOf(outcome);
    result.row = row;
    result.savesRemoved = savesRemoved;
    return result;
}

// The first name goes in twice, as the place where the step failed and as the first file in the
// way. The expected line therefore says Arc00.qvn two times, once after "in the way at" and once
// in the list that ends with Patch.qv1.
RecoveryResult StoppedBy(const wchar_t* first, const wchar_t* second)
{
    RecoveryResult result = RecoveryOf(Recovery::Stopped);
    result.archives = ArchivesEnd::AllNew;
    result.problem = StepFailed(PatchFailure::InTheWay, first);
    result.inTheWay[0] = first;
    result.inTheWay[1] = second;
    return result;
}

// The counterpart of StoppedBy for the patch step. A PatchResult carries its own list of files in
// the way, so no recovery is involved, and the first name again appears both as the failing file
// and in the list.
PatchResult PatchStoppedBy(const wchar_t* first, const wchar_t* second)
{
    PatchResult result = StepFailed(PatchFailure::InTheWay, first);
    result.inTheWay[0] = first;
    result.inTheWay[1] = second;
    return result;
}

// The table that both run tests walk, so a row added here is tried unattended and in the dialog.
// Rows about the recovery leave the patch at kStepDone, and the others leave the recovery at its
// default, which keeps each expected line tied to one cause. In "not put back" the true given to
// StepFailed is what adds ", archives left mixed" to the line.
std::vector<Setting> Settings()
{
    const Detection normal = DetectionOf(EditionNormal, kDir, kDir);
    const RecoveryResult none;
    return {
        {"patched", normal, true, none, kApplied, "patch: applied"},
        {"already patched", DetectionOf(EditionNormalPatched, kDir, kDir), true, none, kStepDone,
         "edition normal, patched"},
        {"unknown size", DetectionOf(EditionUnknown, kDir, kDir), true, none, kStepDone, "edition unknown"},
        {"not installed", Detection{}, true, none, kStepDone, "not installed"},
        {"archive held", DetectionWith(DetectStatus::ArchiveLocked), true, none, kStepDone,
         "detection: Arc04.dat cannot be opened"},
        {"not writable", normal, false, none, kStepDone, "write probe: refused"},
        {"held archive", normal, true, none, StepFailed(PatchFailure::InUse, L"Arc01.dat"),
         "patch: in use at Arc01.dat"},
        {"not put back", normal, true, none, StepFailed(PatchFailure::InUse, L"Arc04.dat", true),
         "patch: in use at Arc04.dat, archives left mixed"},
        {"files in the patch's way", normal, true, none, PatchStoppedBy(L"Arc00.qvn", L"Patch.qv2"),
         "patch: in the way at Arc00.qvn; in the way: Arc00.qvn; in the way: Patch.qv2"},
        {"recovery completed", normal, true, RecoveryOf(Recovery::Completed), kStepDone, "recovery: completed"},
        {"recovery undone", normal, true, RecoveryOf(Recovery::Undone), kStepDone, "recovery: undone"},
        {"recovery stopped", normal, true, StoppedBy(L"Arc00.qvn", L"Patch.qv1"), kStepDone,
         "recovery: stopped (archives all new): in the way at Arc00.qvn; in the way: Arc00.qvn; "
         "in the way: Patch.qv1"},
        {"another copy", normal, true, RecoveryOf(Recovery::Busy), kStepDone, "recovery: busy"},
        {"row and saves", normal, true, ByRow(Recovery::Completed, "Arc04.dat new, others not", true), kStepDone,
         "recovery: completed; by the row: Arc04.dat new, others not; the interrupted patch's saves removed"},
    };
}

// Called with the same row for the bare engine and for the one under LoggedEngine. Both must be
// set alike, or a difference between the two runs would no longer point to the logging.
void Prepare(FakeEnginePort& engine, const Setting& s)
{
    engine.detection = s.detection;
    engine.canWrite = s.canWrite;
    engine.recovery = s.recovery;
    engine.patchResult = s.patch;
}

// Runs each row twice over, once with a log that takes its lines and once with one that is full.
// In both cases the exit result and the sequence of engine calls must match those of an engine
// without the wrapper.
TEST(LoggedEngine, TheUnattendedRunEndsAsWithoutTheLog)
{
    for (const Setting& s : Settings()) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.name << (full ? ", log full" : ""));
            // One call log for each side. With a shared one the two sequences would run together
            // and could not be compared.
            CallLog plainCalls, loggedCalls;
            FakeEnginePort plain(plainCalls), inner(loggedCalls);
            Prepare(plain, s);
            Prepare(inner, s);
            StringLogOutput output;
            output.full = full;
            RunLog log(&output);
            LoggedEngine logged(inner, log);

            // The order in which the two arguments are evaluated is not fixed. That does no harm
            // here, because each run has its own engine and its own call log.
            EXPECT_EQ(RunUnattended(logged, true), RunUnattended(plain, true));
            EXPECT_EQ(loggedCalls, plainCalls);
            // The call log notes a patch as the bare word, so a wrapper that passed on the wrong
            // flag for the saves would go unseen without this comparison.
            EXPECT_EQ(inner.appliedRemoveSaves, plain.appliedRemoveSaves);
            EXPECT_TRUE(inner.quietAtRecovery);
            // A full log cannot be asked for the line. Those runs only show that a failing log
            // changes neither the result nor the calls.
            if (!full) {
                EXPECT_TRUE(output.Holds(s.line)) << output.bytes;
            }
        }
    }
}

// Plays the dialog as a player would, from its start to the start button, once with the wrapper
// and a log and once without either.
TEST(LoggedEngine, TheDialogShowsWhatItWouldAndTheLogHoldsEachMessage)
{
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        CallLog plainCalls, loggedCalls;
        FakeEnginePort plainEngine(plainCalls), innerEngine(loggedCalls);
        // The view and the engine of one side write to the same call log, so the comparison also
        // covers how window calls and engine calls interleave, such as a message shown before or
        // after a probe.
        FakeMainDialogView plainView(plainCalls), innerView(loggedCalls);
        Prepare(plainEngine, s);
        Prepare(innerEngine, s);
        StringLogOutput output;
        RunLog log(&output);
        // A RunLog made without an output, for the plain side: the dialog functions take a log in
        // any case.
        RunLog off;
        LoggedEngine engine(innerEngine, log);
        InstallInfo plainFound, loggedFound;

        const bool open = InitialiseMainDialog(innerView, engine, loggedFound, log);
        EXPECT_EQ(open, InitialiseMainDialog(plainView, plainEngine, plainFound, off));
        // Only a dialog that stays open has a start button to press. The row "already patched"
        // ends in the first step, so no patch call is expected from either side.
        if (open) {
            RunStartCommand(innerView, engine, loggedFound, log);
            RunStartCommand(plainView, plainEngine, plainFound, off);
        }
        EXPECT_EQ(loggedCalls, plainCalls);
        for (const std::wstring& call : plainCalls) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // test for the prefix. The 8 characters of "message " are then cut off, and the rest
            // must stand in the log as UTF-8 after "message: ".
            if (call.rfind(L"message ", 0) == 0) {
                const std::string shown = ToUtf8String(L"message: " + call.substr(8));
                EXPECT_TRUE(output.Holds(shown.c_str())) << output.bytes;
            }
        }
    }
}

// The archive's size is the one detection measured: the folder here is nowhere, so a
// second look at the archive would find nothing.
TEST(LoggedEngine, DetectionLogsTheFoldersAndTheArchive)
{
    CallLog calls;
    FakeEnginePort inner(calls);
    // The two folders differ, so swapped lines would show. The full-width exclamation mark,
    // U+FF01, must come out as the three UTF-8 bytes EF BC 81.
    inner.detection = DetectionOf(EditionBonus, L"C:\\Nowhere\\Quorvint", L"C:\\Users\\p\\AppData\\Roaming\\Quorvint！");
    inner.detection.archiveSize = 2017084;
    StringLogOutput output;
    RunLog log(&output);
    LoggedEngine(inner, log).Detect();
    EXPECT_TRUE(output.Holds("install folder: C:\\Nowhere\\Quorvint\r\n")) << output.bytes;
    EXPECT_TRUE(output.Holds("save folder: C:\\Users\\p\\AppData\\Roaming\\Quorvint\xEF\xBC\x81\r\n")) << output.bytes;
    EXPECT_TRUE(output.Holds("Arc04.dat: 2017084 bytes, edition bonus\r\n")) << output.bytes;
}

// The whole size, past 4 GiB too (the edition of its low 32 bits would mislead), and no
// size at all for a name that is no plain file.
TEST(LoggedEngine, TheArchivesSizeIsLoggedWholeOrNotAtAll)
{
    // The first size is the largest that fits 32 bits and is still given in bytes alone. Above it
    // the line splits into whole GiB and the remaining bytes: 5 times 4 GiB plus 1 GiB plus 7
    // comes out as 21 GiB and 7 bytes.
    const struct {
        std::uint64_t size;
        const char* line;
    } cases[] = {
        {0xFFFFFFFFu, "Arc04.dat: 4294967295 bytes, edition unknown\r\n"},
        {(1ull << 32) + 2017333, "Arc04.dat: 4 GiB and 2017333 bytes, edition unknown\r\n"},
        {(5ull << 32) + (1u << 30) + 7, "Arc04.dat: 21 GiB and 7 bytes, edition unknown\r\n"},
        {0, "Arc04.dat: no plain file, not measured, edition unknown\r\n"},  // a link, a folder
    };
    for (const auto& c : cases) {
        CallLog calls;
        FakeEnginePort inner(calls);
        inner.detection = DetectionOf(EditionUnknown, L"C:\\Games\\Quorvint", L"C:\\Games\\Quorvint");
        inner.detection.archiveSize = c.size;
        // In this table a size of 0 marks the name that is no plain file, and the flag is derived
        // from it.
        inner.detection.archiveIsPlainFile = c.size != 0;
        StringLogOutput output;
        RunLog log(&output);
        LoggedEngine(inner, log).Detect();
        EXPECT_TRUE(output.Holds(c.line)) << c.line << "\nin\n" << output.bytes;
    }
}

} // namespace
