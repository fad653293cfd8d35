// Update.exe as the player meets it: the rows of the edition table, the start button,
// the ways of closing and the about box.
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/resource.h"

namespace {

class UpdateRunTest : public InstallationTest {};

// Rows in which the program only says why it cannot patch, and ends.
TEST_F(UpdateRunTest, EndsWithOneMessageWhenItCannotPatch)
{
    struct Case {
        const char* name;
        unsigned arc04Size;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"normal, patched", kNormalPatchedSize, texts::kNormalPatched},
        {"bonus, patched", kBonusPatchedSize, texts::kBonusPatched},
        {"size not recognised", kNormalSize + 1, texts::kInvalidData},
        {"empty archive", 0, texts::kInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, GameEdition::OfArc04Size(c.arc04Size), kInstalled);
        UpdateRun run(UpdateExe());
        ASSERT_TRUE(run.Started());

        HWND box = run.NextWindow();
        ASSERT_NE(box, nullptr);
        // The dialog is not shown yet, but holds the folders; the edition field stays empty.
        HWND dialog = GetWindow(box, GW_OWNER);
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(AwaitItemText(dialog, IDC_INSTALL_DIR, game.Dir()), game.Dir());
        EXPECT_EQ(AwaitItemText(dialog, IDC_SAVE_DIR, game.SaveDir()), game.SaveDir());
        EXPECT_EQ(AwaitItemText(dialog, IDC_EDITION, L""), L"");
        ExpectOnlyMessage(run, c.message);
        ExpectUntouched(game, c.arc04Size);
    }
}

TEST_F(UpdateRunTest, ReportsAGameThatIsNotInstalled)
{
    struct Case {
        const char* name;
        bool registered;
        bool arc04Exists;
    };
    const Case cases[] = {
        {"no registry entry", false, true},
        {"no Arc04.dat", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        if (!c.registered)
            RemoveInstallLocation();
        if (!c.arc04Exists)
            DeleteFileW(Join(game.Dir(), L"Arc04.dat").c_str());
        UpdateRun run(UpdateExe());
        ExpectOnlyMessage(run, texts::kNotInstalled);
        ExpectSaves(game, true);
    }
}

TEST_F(UpdateRunTest, ReportsAnInstallFolderWithTooLongAPath)
{
    RegisterInstallLocation(L"C:\\" + std::wstring(270, L'q'));
    UpdateRun run(UpdateExe());
    ExpectOnlyMessage(run, texts::kPathTooLong);
}

// The application-data folder is the one too long, not the install folder: reinstalling
// the game would not help.
TEST_F(UpdateRunTest, ReportsAnApplicationDataFolderTooLongForTheSaves)
{
    SaveFolderTooLong setting(folder_);
    UpdateRun run(UpdateExe());
    ExpectOnlyMessage(run, texts::kSaveDirTooLong);
    ExpectUntouched(setting.Game(), kNormalSize);
}

// The running game holds "Arc04.dat" without sharing it: the game is installed, and the
// player is asked to close it.
TEST_F(UpdateRunTest, ReportsTheMeasuredArchiveHeldByTheRunningGame)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    HANDLE held = CreateFileW(Join(game.Dir(), L"Arc04.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    UpdateRun run(UpdateExe());
    ExpectOnlyMessage(run, texts::kArchiveLocked);
    CloseHandle(held);
    ExpectUntouched(game, kNormalSize);
}

// The start button patches the edition, and a second run finds it patched.
TEST_F(UpdateRunTest, StartPatchesAndASecondRunReportsTheUpdateAsMade)
{
    struct Case {
        const char* name;
        unsigned arc04Size;
        bool removeSaves;
        const wchar_t* editionText;
        long long sizes[3];  // Arc00, Arc01, Arc04 afterwards
        const wchar_t* secondRun;
    };
    const Case cases[] = {
        {"normal, saves removed", kNormalSize, true, texts::kEditionNormal, {1146, 6369, kNormalPatchedSize},
         texts::kNormalPatched},
        {"bonus, saves kept", kBonusSize, false, texts::kEditionBonus, {1146, 6370, kBonusPatchedSize},
         texts::kBonusPatched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, GameEdition::OfArc04Size(c.arc04Size), kInstalled);
        {
            UpdateRun run(UpdateExe());
            HWND dialog = ExpectDialog(run, game, c.editionText);
            ASSERT_NE(dialog, nullptr);
            if (!c.removeSaves) {
                PressButton(dialog, IDC_DELETE_SAVES);
                ASSERT_TRUE(WaitFor([&] { return !IsTicked(dialog, IDC_DELETE_SAVES); }));
            }
            PressStart(run, dialog);
            ExpectOnlyMessage(run, texts::kApplied);
        }
        EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), c.sizes[0]);
        EXPECT_EQ(game.ArchiveSize(L"Arc01.dat"), c.sizes[1]);
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.sizes[2]);
        ExpectSaves(game, !c.removeSaves);

        UpdateRun second(UpdateExe());
        ExpectOnlyMessage(second, c.secondRun);
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.sizes[2]);
    }
}

TEST_F(UpdateRunTest, SavesUnderProgramFilesAreTakenFromTheApplicationDataFolder)
{
    wchar_t programFiles[MAX_PATH], appData[MAX_PATH];
    // The 32-bit Program Files folder, where the shipped 32-bit program looks.
    ASSERT_NE(GetEnvironmentVariableW(L"ProgramFiles(x86)", programFiles, MAX_PATH), 0u);
    ASSERT_NE(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    const std::wstring parent = Join(programFiles, L"qv-e2e-" + std::to_wstring(GetCurrentProcessId()));
    {
        TestGame game(Join(parent, L"Quorvint"), EditionNormal, {true, Join(appData, L"Quorvint！"), true});
        UpdateRun run(UpdateExe());
        HWND dialog = ExpectDialog(run, game, texts::kEditionNormal);
        ASSERT_NE(dialog, nullptr);
        PressStart(run, dialog);
        ExpectOnlyMessage(run, texts::kApplied);
        ExpectSaves(game, false);
    }
    RemoveTree(parent);
}

// A file dragged onto the program, or an argument a shortcut or game manager adds, is not
// ours: the dialog comes up as always, the check box as it always is, and nothing is done
// before the start button.
TEST_F(UpdateRunTest, ArgumentsThatAreNotOursStillGetTheDialog)
{
    const wchar_t* const arguments[] = {
        L"\"C:\\Users\\player\\Downloads\\Arc04 (1).dat\"", L"/RemoveSaves", L"/X extra", L"/?"};
    TestGame game(gameDir_, EditionNormal, kInstalled);
    for (const wchar_t* line : arguments) {
        SCOPED_TRACE(testing::PrintToString(line));
        UpdateRun run(UpdateExe(), line);
        HWND dialog = ExpectDialog(run, game, texts::kEditionNormal);
        ASSERT_NE(dialog, nullptr);
        run.Done(dialog);
        PressButton(dialog, IDCANCEL);
        ExpectEndsQuietly(run);
        EXPECT_EQ(run.ExitCode(), 0u);
        ExpectUntouched(game, kNormalSize);
    }
}

// Every way of closing without the start button leaves the installation as it was.
TEST_F(UpdateRunTest, ClosingPatchesNothing)
{
    enum Way { CloseButton, EscapeKey, CloseCommand, EnterOnCheckBox };
    const std::pair<const char*, Way> ways[] = {
        {"閉じる", CloseButton}, {"Esc", EscapeKey}, {"Close", CloseCommand}, {"Enter on the check box", EnterOnCheckBox}};
    TestGame game(gameDir_, EditionNormal, kInstalled);
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        UpdateRun run(UpdateExe());
        HWND dialog = ExpectDialog(run, game, texts::kEditionNormal);
        ASSERT_NE(dialog, nullptr);
        run.Done(dialog);
        switch (way) {
        case CloseButton:
            PressButton(dialog, IDCANCEL);
            break;
        case EscapeKey:
            PressKey(dialog, VK_ESCAPE);
            break;
        case CloseCommand:
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case EnterOnCheckBox: {
            PressKey(dialog, VK_TAB);  // from 閉じる to the check box
            HWND check = GetDlgItem(dialog, IDC_DELETE_SAVES);
            ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == check; }));
            PressKey(dialog, VK_RETURN);
            break;
        }
        }
        ExpectEndsQuietly(run);
        ExpectUntouched(game, kNormalSize);
    }
}

// The system menu's about item: Windows' low four bits of the command do not matter.
TEST_F(UpdateRunTest, AboutBoxOpensOverTheDialogAndClosesBackToIt)
{
    TestGame game(gameDir_, EditionBonus, kInstalled);
    UpdateRun run(UpdateExe());
    HWND dialog = ExpectDialog(run, game, texts::kEditionBonus);
    ASSERT_NE(dialog, nullptr);
    run.Done(dialog);  // while the about box opens
    // Each time a new about box, closed with its OK button, Enter or Esc.
    const std::pair<WPARAM, WORD> rounds[] = {{IDM_SHOW_ABOUT, 0}, {IDM_SHOW_ABOUT | 0xF, VK_RETURN},
                                              {IDM_SHOW_ABOUT | 0x8, VK_ESCAPE}};
    for (const auto& [command, key] : rounds) {
        SCOPED_TRACE(command);
        PostMessageW(dialog, WM_SYSCOMMAND, command, 0);
        HWND about = run.NextWindow();
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about, dialog);
        EXPECT_EQ(WindowText(about), kAboutCaption);
        EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
        EXPECT_FALSE(IsWindowEnabled(dialog));
        RECT a{}, d{};
        GetWindowRect(about, &a);
        GetWindowRect(dialog, &d);
        EXPECT_LE(std::abs((a.left + a.right) - (d.left + d.right)), 4) << "not centred over the dialog";
        EXPECT_LE(std::abs((a.top + a.bottom) - (d.top + d.bottom)), 4) << "not centred over the dialog";

        run.Done(about);
        if (key)
            PressKey(about, key);
        else
            PressButton(about, IDOK);
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(dialog) && !IsWindow(about); }))
            << "the dialog should be usable again";
    }
    PressButton(dialog, IDCANCEL);
    ExpectEndsQuietly(run);
    ExpectUntouched(game, kBonusSize);
}

} // namespace
