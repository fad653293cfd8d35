// Update.exe when patching cannot be done or goes wrong: the player is told what
// happened and what to do, and the installation stays as it was.
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/ExitCode.h"
#include "Update/resource.h"

#include <cstdlib>

namespace {

// Puts one obstacle in the program's way per test, runs it as a real process and compares the
// message box it shows. The obstacle is in place before the run starts, except for the held
// archive, which is locked once the dialog is up. Expected texts come from PatchFailureMessage and
// the texts constants that the program's own headers declare, so the tests pin down which failure
// and which file are reported, not the wording. Obstacles that detection does not notice need the
// start button pressed first; the others bring their message unasked.
class UpdateFailureTest : public InstallationTest {};

TEST_F(UpdateFailureTest, AnArchiveHeldByTheGameIsReportedAndNothingChanges)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    UpdateRun run(UpdateExe());
    // Opened once the dialog is up: detection itself needs to read Arc04.dat.
    std::vector<MessageSeen> before;
    HWND dialog = MessagesUntilDialog(run, before);
    ASSERT_NE(dialog, nullptr);
    // Share mode 0 refuses other opens of Arc01.dat for reading or writing while this handle
    // lives, so it stays open until the message has been seen.
    HANDLE held = CreateFileW(Join(game.Dir(), L"Arc01.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PressStart(run, dialog);
    ExpectOnlyMessage(run, PatchFailureMessage({PatchOutcome::Failed, PatchFailure::InUse, L"Arc01.dat", false}));
    CloseHandle(held);
    ExpectUntouched(game, kNormalSize);
}

TEST_F(UpdateFailureTest, AReadOnlyArchiveIsReportedAndNothingChanges)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    // A read-only file can still be read, so detection passes and the dialog comes up; the failure
    // shows only after the start button.
    ASSERT_TRUE(SetFileAttributesW(Join(game.Dir(), L"Arc04.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    UpdateRun run(UpdateExe());
    StartAndExpectOnly(run, PatchFailureMessage({PatchOutcome::Failed, PatchFailure::ReadOnly, L"Arc04.dat", false}));
    ExpectUntouched(game, kNormalSize);
}

TEST_F(UpdateFailureTest, ADamagedProgramAsksForANewDownloadAndChangesNothing)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring damaged = CopyWithDamagedPayload(folder_, 133);  // the normal edition's Arc00.dat
    ASSERT_FALSE(damaged.empty());
    UpdateRun run(damaged);
    StartAndExpectOnly(run, PatchFailureMessage({PatchOutcome::Failed, PatchFailure::DamagedProgram, L"Arc00.dat", false}));
    ExpectUntouched(game, kNormalSize);
}

// Windows could not make the dialog: a run that showed nothing and did nothing is no
// success, and the player learns that nothing changed.
TEST_F(UpdateFailureTest, ADialogThatCannotBeMadeIsSaidAndEndsWithAnError)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring broken = CopyWithoutMainDialog(folder_);
    ASSERT_FALSE(broken.empty());
    UpdateRun run(broken);
    // ExpectOnlyMessage does not fit here: it wants a box owned by the main dialog, and this run
    // has none.
    HWND box = run.NextWindow();
    ASSERT_NE(box, nullptr) << HowItEnded(run);
    ASSERT_EQ(KindOf(box), WindowKind::MessageBox);
    const MessageSeen seen = run.DismissMessageBox(box);
    EXPECT_EQ(seen.text, texts::kNoDialog);
    EXPECT_EQ(seen.caption, L"Update");
    ExpectEndsQuietly(run);
    EXPECT_EQ(run.ExitCode(), static_cast<DWORD>(ExitUnexpectedError));
    ExpectUntouched(game, kNormalSize);
}

TEST_F(UpdateFailureTest, ARenamedProgramNamesItsMessagesAfterItself)
{
    // The caption expected below is the file name without ".exe".
    const std::wstring renamed = Join(folder_, L"Quorvint修正パッチ.exe");
    ASSERT_TRUE(CopyFileW(UpdateExe().c_str(), renamed.c_str(), FALSE));
    // No game is set up here; without a registry entry the run ends at the not-installed message,
    // a short way to see a caption.
    RemoveInstallLocation();
    UpdateRun run(renamed);
    ExpectOnlyMessage(run, texts::kNotInstalled, L"Quorvint修正パッチ");
}

TEST_F(UpdateFailureTest, MountedReadOnlyFolderAsksForAdministratorRights)
{
    const std::wstring dir = MountedFolder(kReadOnlyInstall);
    if (dir.empty())
        GTEST_SKIP() << "needs tests/with-mounts.sh to mount a read-only folder";
    RegisterInstallLocation(dir);
    UpdateRun run(UpdateExe());
    // The box is looked at but not dismissed, so that ExpectOnlyMessage can still take it as the
    // run's one message.
    HWND box = run.NextWindow();
    ASSERT_NE(box, nullptr);
    // The edition is shown before the access message.
    EXPECT_EQ(AwaitItemText(GetWindow(box, GW_OWNER), IDC_EDITION, texts::kEditionNormal), texts::kEditionNormal);
    ExpectOnlyMessage(run, texts::kNoAccess);
    EXPECT_EQ(FileSize(Join(dir, L"Arc04.dat")), kNormalSize);
}

TEST_F(UpdateFailureTest, MountedFullDiskIsReportedAndNothingChanges)
{
    const std::wstring dir = MountedFolder(kSmallDiskInstall);
    if (dir.empty())
        GTEST_SKIP() << "needs tests/with-mounts.sh to mount a small file system";
    RegisterInstallLocation(dir);
    UpdateRun run(UpdateExe());
    // A full disk is reported without a file name, hence the null where the other failures name an
    // archive.
    StartAndExpectOnly(run, PatchFailureMessage({PatchOutcome::Failed, PatchFailure::DiskFull, nullptr, false}));
    EXPECT_EQ(FileSize(Join(dir, L"Arc04.dat")), kNormalSize);
    // The check box for removing saves starts ticked, so a surviving save shows that a failed
    // patch removes none.
    EXPECT_TRUE(FileExists(Join(dir, L"save00.dat")));
}

} // namespace
