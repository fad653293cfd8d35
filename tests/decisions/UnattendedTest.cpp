// The unattended mode makes the dialog's decisions without a window and patches only
// where the dialog would wait for the start button.
#include "FakeMainDialog.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/Unattended.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const wchar_t kDir[] = L"C:\\Games\\Quorvint";

Detection Found(std::int32_t edition)
{
    return DetectionOf(edition, kDir, kDir);
}

TEST(RunUnattended, ProbesAndPatchesOnlyWhereTheDialogWouldWait)
{
    const std::wstring probe = std::wstring(L"probe ") + kDir;
    const struct {
        const char* name;
        Detection detection;
        bool canWrite;
        CallLog calls;
        ExitCode code;
    } cases[] = {
        {"normal", Found(EditionNormal), true, {L"detect", probe, L"patch"}, ExitPatched},
        {"bonus", Found(EditionBonus), true, {L"detect", probe, L"patch"}, ExitPatched},
        {"not writable", Found(EditionNormal), false, {L"detect", probe}, ExitNoWriteAccess},
        {"normal patched", Found(EditionNormalPatched), true, {L"detect"}, ExitAlreadyPatched},
        {"bonus patched", Found(EditionBonusPatched), true, {L"detect"}, ExitAlreadyPatched},
        {"unknown size", Found(EditionUnknown), true, {L"detect"}, ExitUnknownEdition},
        {"not installed", Detection{}, true, {L"detect"}, ExitNotInstalled},
        {"install folder too long", DetectionWith(DetectStatus::InstallDirTooLong), true, {L"detect"}, ExitInstallDirTooLong},
        {"save folder too long", DetectionWith(DetectStatus::SaveDirTooLong), true, {L"detect"}, ExitSaveDirTooLong},
        {"archive held", DetectionWith(DetectStatus::ArchiveLocked), true, {L"detect"}, ExitArchiveLocked},
        {"detection failed", DetectionWith(DetectStatus::Failed), true, {L"detect"}, ExitDetectFailed},
    };
    for (const auto& c : cases) {
        for (bool removeSaves : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << ", remove saves " << removeSaves);
            CallLog calls;
            FakeEnginePort engine(calls);
            engine.detection = c.detection;
            engine.canWrite = c.canWrite;

            EXPECT_EQ(RunUnattended(engine, removeSaves), c.code);
            EXPECT_EQ(calls, c.calls);
            // Before the recovery, which may already touch a drive that is not ready.
            EXPECT_TRUE(engine.quietAtRecovery);
            // Saves a recovery finishes removing only when this run was asked to remove them.
            EXPECT_EQ(engine.recoveryMayRemoveSaves, removeSaves);
            EXPECT_EQ(engine.appliedRemoveSaves, removeSaves && c.code == ExitPatched);
            EXPECT_STREQ(engine.appliedInfo.installDir.Text(), c.code == ExitPatched ? kDir : L"");
        }
    }
}

// A recovery that did anything ends the run with its own code, before detection.
TEST(RunUnattended, EndsWithTheRecoveryWhenItDidAnything)
{
    const std::pair<Recovery, ExitCode> cases[] = {{Recovery::Completed, ExitInterruptedCompleted},
                                                   {Recovery::Undone, ExitInterruptedUndone},
                                                   {Recovery::Busy, ExitAnotherCopyRunning}};
    for (const auto& [outcome, code] : cases) {
        CallLog calls;
        FakeEnginePort engine(calls);
        engine.detection = Found(EditionNormal);
        engine.recovery.outcome = outcome;
        EXPECT_EQ(RunUnattended(engine, true), code);
        EXPECT_EQ(calls, CallLog{L"recover"});
    }
}

// "Run as administrator" only where the folder refuses new files.
TEST(RunUnattended, TheWriteProbeSaysWhatStoodInTheWay)
{
    const std::pair<WriteProbe, ExitCode> cases[] = {{WriteProbe::Refused, ExitNoWriteAccess},
                                                     {WriteProbe::NamesTaken, ExitPatchFileInTheWay},
                                                     {WriteProbe::Failed, ExitDetectFailed}};
    for (const auto& [probe, code] : cases) {
        CallLog calls;
        FakeEnginePort engine(calls);
        engine.detection = Found(EditionNormal);
        engine.canWrite = false;
        engine.notWritable = probe;
        EXPECT_EQ(RunUnattended(engine, true), code);
    }
    EXPECT_NE(StartCheckMessage(StartCheck::ProbeNamesTaken).find(L"「Probe9.qv」"), std::wstring::npos);
    EXPECT_EQ(StartCheckMessage(StartCheck::ProbeNamesTaken).find(L"管理者権限"), std::wstring::npos);
}

TEST(RunUnattended, EndsWithThePatchOutcome)
{
    CallLog calls;
    FakeEnginePort engine(calls);
    engine.detection = Found(EditionNormal);
    engine.patchResult = {PatchOutcome::Failed, PatchFailure::DiskFull, nullptr, false};
    EXPECT_EQ(RunUnattended(engine, false), ExitDiskFull);
}

TEST(RunUnattended, AnUnexpectedErrorIsAnExitCode)
{
    struct ThrowingEngine : FakeEnginePort {
        using FakeEnginePort::FakeEnginePort;
        Detection Detect() override { throw std::runtime_error("detect"); }
    };
    CallLog calls;
    ThrowingEngine engine(calls);
    EXPECT_EQ(RunUnattended(engine, true), ExitUnexpectedError);
}

} // namespace
