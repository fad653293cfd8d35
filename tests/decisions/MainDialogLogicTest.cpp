// The main dialog's decisions, row by row, against a fake window and a fake engine.
#include "FakeMainDialog.h"
#include "Update/decisions/DialogTexts.h"

#include <gtest/gtest.h>

namespace {

// Differs from the save folder below, so a test notices when the two are swapped, in the fields
// shown or in what is passed to the patch.
const wchar_t kDir[] = L"C:\\Games\\Quorvint";
const wchar_t kSaveDir[] = L"C:\\Users\\player\\AppData\\Roaming\\Quorvint！";

// These four build the entries that the fake window is expected to leave in the call log. Their
// prefixes have to agree with the fake's, or every comparison of whole call lists fails.
std::wstring InstallDir(const std::wstring& text) { return L"install dir " + text; }
std::wstring SaveDir(const std::wstring& text) { return L"save dir " + text; }
std::wstring Edition(const std::wstring& text) { return L"edition " + text; }
std::wstring Message(const std::wstring& text) { return L"message " + text; }
const std::wstring kDetect = L"detect";
// The entry includes the folder probed, so the expected lists also demand that the probe goes to
// the install folder and not to the save folder.
const std::wstring kProbe = std::wstring(L"probe ") + kDir;
const std::wstring kTick = L"tick";
const std::wstring kEnd = L"close";
const std::wstring kDirs[] = {InstallDir(kDir), SaveDir(kSaveDir)};

// Takes a plain number so that the table can also pass editions outside the known range, such as 5
// and -1.
Detection Found(std::int32_t edition)
{
    return DetectionOf(edition, kDir, kSaveDir);
}

// One starting situation, with the complete list of calls it must cause, from detection to
// closing. An extra, missing or misplaced call fails the row. In this table the list ends with the
// closing exactly where keepOpen is false.
struct InitCase {
    const char* name;
    Detection detection;
    bool canWrite;
    std::vector<std::wstring> calls;
    bool keepOpen;
};

std::vector<InitCase> InitCases()
{
    Detection notInstalledButEdition;  // the edition never matters without a folder
    notInstalledButEdition.info.edition = EditionNormal;
    // The message comes before the three fields are filled, and no probe follows, as there is no
    // folder to probe. Two rows share this list, since an edition without a folder must change
    // nothing.
    const std::vector<std::wstring> notInstalled = {
        kDetect, Message(texts::kNotInstalled), InstallDir(texts::kNotInstalledField),
        SaveDir(texts::kNotInstalledField), Edition(texts::kNotInstalledField),
        kTick, kEnd};
    // Puts the detection and the two folder fields in front, for the rows where the game was
    // found. Both folders are shown even when the edition then turns out to be patched or unknown.
    // The rows whose detection failed write their lists out in full, because they fill no field at
    // all.
    const auto found = [](std::vector<std::wstring> rest) {
        std::vector<std::wstring> calls = {kDetect, kDirs[0], kDirs[1]};
        calls.insert(calls.end(), rest.begin(), rest.end());
        return calls;
    };
    // Only the two unpatched editions get as far as the edition field and the write probe. For
    // "normal, not writable" that gives detection, both folders, edition, probe, the message of no
    // access, the tick and the closing. Each other edition stops at its message, without a probe.
    return {
        {"not installed", Detection{}, true, notInstalled, false},
        {"not installed, edition set", notInstalledButEdition, true, notInstalled, false},
        {"normal, writable", Found(EditionNormal), true,
         found({Edition(texts::kEditionNormal), kProbe, kTick}), true},
        {"normal, not writable", Found(EditionNormal), false,
         found({Edition(texts::kEditionNormal), kProbe, Message(texts::kNoAccess), kTick, kEnd}), false},
        {"bonus, writable", Found(EditionBonus), true,
         found({Edition(texts::kEditionBonus), kProbe, kTick}), true},
        {"bonus, not writable", Found(EditionBonus), false,
         found({Edition(texts::kEditionBonus), kProbe, Message(texts::kNoAccess), kTick, kEnd}), false},
        {"normal patched", Found(EditionNormalPatched), true,
         found({Message(texts::kNormalPatched), kTick, kEnd}), false},
        {"bonus patched", Found(EditionBonusPatched), true,
         found({Message(texts::kBonusPatched), kTick, kEnd}), false},
        {"unknown size", Found(EditionUnknown), true, found({Message(texts::kInvalidData), kTick, kEnd}), false},
        {"edition out of range", Found(5), true, found({Message(texts::kInvalidData), kTick, kEnd}), false},
        {"negative edition", Found(-1), true, found({Message(texts::kInvalidData), kTick, kEnd}), false},
        {"path too long", DetectionWith(DetectStatus::InstallDirTooLong), true,
         {kDetect, Message(texts::kPathTooLong), kTick, kEnd}, false},
        {"save folder too long", DetectionWith(DetectStatus::SaveDirTooLong), true,
         {kDetect, Message(texts::kSaveDirTooLong), kTick, kEnd}, false},
        {"archive held by the game", DetectionWith(DetectStatus::ArchiveLocked), true,
         {kDetect, Message(texts::kArchiveLocked), kTick, kEnd}, false},
        {"detection failed", DetectionWith(DetectStatus::Failed), true,
         {kDetect, Message(texts::kDetectFailed), kTick, kEnd}, false},
    };
}

TEST(MainDialogInit, EveryRowShowsItsTextsAndMessagesInOrder)
{
    for (const InitCase& c : InitCases()) {
        SCOPED_TRACE(c.name);
        CallLog calls;
        FakeMainDialogView view(calls);
        FakeEnginePort engine(calls);
        engine.detection = c.detection;
        engine.canWrite = c.canWrite;
        // Filled by the call and checked below, because the start command later works from this
        // copy and does not detect again.
        InstallInfo found;
        RunLog off;

        EXPECT_EQ(InitialiseMainDialog(view, engine, found, off), c.keepOpen);
        EXPECT_EQ(calls, c.calls);
        // The box is ticked on every path, also on those where the dialog is about to close.
        EXPECT_TRUE(view.ticked);
        // What detection found must be handed over unchanged in every row, including those that
        // end in an error message.
        EXPECT_STREQ(found.installDir.Text(), c.detection.info.installDir.Text());
        EXPECT_STREQ(found.saveDir.Text(), c.detection.info.saveDir.Text());
        EXPECT_EQ(found.edition, c.detection.info.edition);
    }
}

// The recovery at the start speaks once, before anything else; only after an undo
// does the dialog go on to detection and offer the patch.
TEST(MainDialogInit, RecoveryIsSaidFirstAndOnlyAnUndoLeadsOnToTheDialog)
{
    // Built member by member because it needs a problem with a file name, and kept outside the
    // table because its message is examined again after the loop.
    RecoveryResult stopped;
    stopped.outcome = Recovery::Stopped;
    stopped.problem = {PatchOutcome::Failed, PatchFailure::InTheWay, L"Patch.qv2", false};
    const struct {
        const char* name;
        RecoveryResult recovery;
        bool keepOpen;
    } cases[] = {
        {"completed", RecoveryResult{Recovery::Completed, ArchivesEnd::AllNew, {}}, false},
        {"undone", RecoveryResult{Recovery::Undone, ArchivesEnd::AllOld, {}}, true},
        {"stopped", stopped, false},
        {"another copy", RecoveryResult{Recovery::Busy, ArchivesEnd::Untouched, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog calls;
        FakeMainDialogView view(calls);
        FakeEnginePort engine(calls);
        engine.recovery = c.recovery;
        engine.detection = Found(EditionNormal);
        InstallInfo found;
        RunLog off;
        EXPECT_EQ(InitialiseMainDialog(view, engine, found, off), c.keepOpen);
        // A recovery blocked by files in the way looks whether the probe's names are taken too.
        const bool blockedProbes = c.recovery.outcome == Recovery::Stopped;
        // The message normally follows the recovery at once. When files are in the way, detection
        // comes first, since the message has to wait until it is known whether more names must be
        // listed.
        const std::vector<std::wstring> first = {L"recover", blockedProbes ? kDetect : Message(RecoveryMessage(c.recovery))};
        // The comparisons below read up to the third entry, so a shorter list must end the test
        // here instead of being read past its end.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(std::vector<std::wstring>(calls.begin(), calls.begin() + 2), first);
        if (blockedProbes) {
            // The probe found a free name in this case, so the message is the one without the
            // probe's names. The tick and the closing come after it.
            EXPECT_EQ(std::vector<std::wstring>(calls.begin() + 2, calls.end()),
                      (std::vector<std::wstring>{kProbe, Message(RecoveryMessage(c.recovery)), kTick, kEnd}));
        } else {
            // After an undo the third call is a detection, the start of the ordinary opening. For
            // a completed recovery or another running copy it is already the tick that precedes
            // the closing.
            EXPECT_EQ(calls[2], c.keepOpen ? kDetect : kTick);
        }
    }
    // The text must quote the name of the file and ask the player to move it elsewhere, as that is
    // what lets the next run get further.
    EXPECT_NE(RecoveryMessage(stopped).find(L"「Patch.qv2」"), std::wstring::npos);
    EXPECT_NE(RecoveryMessage(stopped).find(L"別の場所へ移して"), std::wstring::npos);
}

// Files in the way of the recovery and every name of the write probe taken: the player
// hears of all of them in the first run, not of the probe's names once the others moved.
TEST(MainDialogInit, ARecoveryBlockedByFilesNamesTheTakenProbeNamesWithThem)
{
    // The common starting point. Each copy below changes a single member, so a different outcome
    // can be put down to that member.
    RecoveryResult blocked;
    blocked.outcome = Recovery::Stopped;
    blocked.problem = {PatchOutcome::Failed, PatchFailure::InTheWay, L"Arc04.qvn", false};
    blocked.inTheWay[0] = L"Arc04.qvn";
    RecoveryResult mixed = blocked;
    mixed.archives = ArchivesEnd::Mixed;
    RecoveryResult completed = blocked;
    completed.archives = ArchivesEnd::AllNew;
    RecoveryResult undone = blocked;
    undone.archives = ArchivesEnd::AllOld;
    RecoveryResult inUse = blocked;
    inUse.problem.failure = PatchFailure::InUse;
    // How far the looking goes before the message: with the probe, or with detection alone when
    // the game is already patched. Two cases below do not look at all and have only the recovery
    // in front.
    const std::vector<std::wstring> probed = {L"recover", kDetect, kProbe};
    const std::vector<std::wstring> detected = {L"recover", kDetect};
    const struct {
        const char* name;
        RecoveryResult recovery;
        Detection detection;
        WriteProbe probe;
        std::vector<std::wstring> before;  // the calls before the one message
        // True only where every probe name is taken and a patch could still follow. If one name is
        // free or the folder is refused, the probe runs but its names stay out of the message.
        bool probeNamed;
    } cases[] = {
        {"every name taken", blocked, Found(EditionNormal), WriteProbe::NamesTaken, probed, true},
        {"after an undo", undone, Found(EditionBonus), WriteProbe::NamesTaken, probed, true},
        {"a name free", blocked, Found(EditionNormal), WriteProbe::Writable, probed, false},
        {"folder refused", blocked, Found(EditionNormal), WriteProbe::Refused, probed, false},
        // The game patched: no probe would follow.
        {"completed", completed, Found(EditionNormalPatched), WriteProbe::NamesTaken, detected, false},
        // The next recovery may complete the patch.
        {"archives mixed", mixed, Found(EditionNormal), WriteProbe::NamesTaken, {L"recover"}, false},
        {"an archive in use", inUse, Found(EditionNormal), WriteProbe::NamesTaken, {L"recover"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Members are initialised in the order of their declaration, and the view and the engine
        // are built on the call log, so it has to come first. A new set for each case keeps calls
        // from carrying over.
        struct {
            CallLog calls;
            FakeMainDialogView view{calls};
            FakeEnginePort engine{calls};
            InstallInfo found;
            RunLog off;
        } run;
        run.engine.recovery = c.recovery;
        run.engine.detection = c.detection;
        // The fake takes its answer in two parts: whether the folder can be written, and, for a
        // no, whether it was refused or all names were taken.
        run.engine.canWrite = c.probe == WriteProbe::Writable;
        run.engine.notWritable = c.probe;
        // The dialog closes in every case, even where the archives are all old again: files in the
        // way still need the player to act.
        EXPECT_FALSE(InitialiseMainDialog(run.view, run.engine, run.found, run.off));
        std::vector<std::wstring> expected = c.before;
        // The expected text comes from the function that is itself under test, so this comparison
        // shows which variant was chosen but not that its wording is right. The searches below and
        // the full text at the end cover the wording.
        const std::wstring message = RecoveryMessage(c.recovery, c.probeNamed);
        expected.insert(expected.end(), {Message(message), kTick, kEnd});
        EXPECT_EQ(run.calls, expected);
        // The case of an archive in use is left out, as its message does not ask for files to be
        // moved.
        if (c.recovery.problem.failure == PatchFailure::InTheWay) {
            EXPECT_NE(message.find(L"「Arc04.qvn」"), std::wstring::npos);
            // Compares two truths, so it fails both when the range of probe names is missing and
            // when it is named without need.
            EXPECT_EQ(message.find(L"「Probe0.qv」から「Probe9.qv」まで") != std::wstring::npos, c.probeNamed);
        }
    }
    // Pins the whole sentence once: the blocking file first, the range of probe names joined to
    // it, then what to do and the state of the install folder. The literals join without a break
    // between them.
    EXPECT_EQ(RecoveryMessage(blocked, true),
              L"「Arc04.qvn」、「Probe0.qv」から「Probe9.qv」までのファイルはこの修正パッチが作成したファイルと確認できないため、"
              L"そのままにしてあります。これらのファイルを別の場所へ移してから、もう一度アップデートを実行してください。"
              L"インストール先のファイルは変更されていません。");
}

// One press of the start button: the state of the check box, the result the engine gives, and the
// one message that must follow.
struct StartCase {
    const char* name;
    bool ticked;
    PatchResult result;
    std::wstring message;
};

// Leaves out the opening of the dialog and calls the start command directly, so the check box and
// the installation have to be set by hand.
TEST(MainDialogStart, PatchesWithTheCheckBoxAndReportsTheOutcomeOnce)
{
    const PatchResult inUse{PatchOutcome::Failed, PatchFailure::InUse, L"Arc04.dat", false};
    const StartCase cases[] = {
        {"applied, saves removed", true, kApplied, texts::kApplied},
        {"applied, saves kept", false, kApplied, texts::kApplied},
        {"invalid edition", true, PatchResult{PatchOutcome::InvalidEdition, PatchFailure::None, nullptr, false}, texts::kInvalidData},
        {"failed", true, inUse, PatchFailureMessage(inUse)},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog calls;
        FakeMainDialogView view(calls);
        FakeEnginePort engine(calls);
        view.ticked = c.ticked;
        engine.patchResult = c.result;
        // Passed only as an argument and not set as the fake's detection, so the folders and the
        // edition that arrive at the patch can only come from here.
        const InstallInfo info = Found(EditionBonus).info;

        RunLog off;
        RunStartCommand(view, engine, info, off);

        // The read check comes before the patch, and whatever the result, one message and the
        // closing follow. Failure does not leave the dialog open for another try.
        const std::vector<std::wstring> expected = {L"read check", L"patch", Message(c.message), kEnd};
        EXPECT_EQ(calls, expected);
        // The choice about the saves must follow the check box both ways. It does not appear in
        // the message, which is the same for both applied rows, so it is read from what the engine
        // received.
        EXPECT_EQ(engine.appliedRemoveSaves, c.ticked);
        EXPECT_STREQ(engine.appliedInfo.installDir.Text(), kDir);
        EXPECT_STREQ(engine.appliedInfo.saveDir.Text(), kSaveDir);
        EXPECT_EQ(engine.appliedInfo.edition, EditionBonus);
    }
}

} // namespace
