// Steps the end-to-end tests share: run the program, see what it shows, check the files.
#pragma once
#include "Player.h"
#include "tests/common/AppDataFolder.h"
#include "tests/common/Installation.h"

#include <gtest/gtest.h>

#include <vector>

// Each test gets a fresh folder; the folder and the registry entry go afterwards.
class InstallationTest : public testing::Test {
protected:
    void TearDown() override { RemoveInstallLocation(); }
    TempFolder temp_;
    const std::wstring folder_ = temp_.Path();
    // The game's folder, where a TestGame of the case goes.
    const std::wstring gameDir_ = Join(folder_, L"Quorvint");
};

// The 64-bit Update.exe of this build, as a Windows path.
std::wstring UpdateExe();

// Why a run has shown no window: not started (with the error), still running, or ended
// with its code.
std::string HowItEnded(const UpdateRun& run);

// Dismisses every message box until the main dialog is up (returned) or the program has
// ended (null). `before` receives the boxes in order.
HWND MessagesUntilDialog(UpdateRun& run, std::vector<MessageSeen>& before);

// Expects exactly one message box with this text, from the program named `title`, owned
// by the main dialog; then the end of the program without any other window.
void ExpectOnlyMessage(UpdateRun& run, const std::wstring& text, const std::wstring& title = L"Update");

// Expects the main dialog with no message before it, shown as the player first sees it.
HWND ExpectDialog(UpdateRun& run, const TestGame& game, const wchar_t* editionText);

// Presses "アップデート開始"; the dialog is done with.
void PressStart(UpdateRun& run, HWND dialog);

// Expects the dialog with no message before it, presses start and expects exactly one
// message with this text.
void StartAndExpectOnly(UpdateRun& run, const std::wstring& text);

// Expects the program to end with no further window.
void ExpectEndsQuietly(UpdateRun& run);

// Expects the program to end without ever showing a window of any kind: nobody is at the
// screen to close one. Gives its exit code.
DWORD ExpectEndsWithoutAnyWindow(UpdateRun& run);

// A copy of the program in folder with one byte of a payload changed, as a broken
// download; empty when it could not be made.
std::wstring CopyWithDamagedPayload(const std::wstring& folder, WORD payloadId);

// A copy of the program in folder without its main dialog's template, so that Windows
// cannot make the dialog; empty when it could not be made.
std::wstring CopyWithoutMainDialog(const std::wstring& folder);

// The 32-bit Program Files folder, where the shipped 32-bit program looks.
std::wstring ProgramFilesX86();

// A normal installation inside the 32-bit Program Files folder, which keeps its saves
// in the application-data folder, while that folder has 250 characters: too long to
// take the save folder "Quorvint！". Everything goes with the object.
class SaveFolderTooLong {
public:
    explicit SaveFolderTooLong(const std::wstring& tempFolder);
    ~SaveFolderTooLong() { RemoveTree(parent_); }
    const TestGame& Game() const { return game_; }

private:
    AppDataFolderOverride appData_;
    std::wstring parent_;
    TestGame game_;
};

// A payload as the program under test embeds it.
Bytes ProgramPayload(WORD id);

// The archives and saves as they were prepared: nothing written, nothing removed.
void ExpectUntouched(const TestGame& game, unsigned arc04Size);
void ExpectSaves(const TestGame& game, bool present);
