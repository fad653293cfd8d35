// Steps the end-to-end tests share: run the program, see what it shows, check the files.
#pragma once
#include "Installation.h"
#include "Player.h"

#include <gtest/gtest.h>

#include <vector>

// Each test gets a fresh folder; the folder and the registry entry go afterwards.
class InstallationTest : public testing::Test {
protected:
    void SetUp() override { folder_ = FreshTempFolder(); }
    void TearDown() override
    {
        RemoveInstallLocation();
        RemoveTree(folder_);
    }
    std::wstring folder_;
};

// The 64-bit Update.exe of this build, as a Windows path.
std::wstring UpdateExe();

// Dismisses every message box until the main dialog is up (returned) or the program has
// ended (null). `before` receives the boxes in order.
HWND MessagesUntilDialog(UpdateRun& run, std::vector<MessageSeen>& before);

// Expects exactly one message box with this text, from the program named `title`, owned
// by the main dialog; then the end of the program without any other window.
void ExpectOnlyMessage(UpdateRun& run, const std::wstring& text, const std::wstring& title = L"Update");

// Expects the main dialog with no message before it, shown as the player first sees it.
HWND ExpectDialog(UpdateRun& run, const SampleInstallation& game, const wchar_t* editionText);

// Presses "アップデート開始"; the dialog is done with.
void PressStart(UpdateRun& run, HWND dialog);

// Expects the dialog with no message before it, presses start and expects exactly one
// message with this text.
void StartAndExpectOnly(UpdateRun& run, const std::wstring& text);

// Expects the program to end with no further window.
void ExpectEndsQuietly(UpdateRun& run);

// The archives and saves as they were prepared: nothing written, nothing removed.
void ExpectUntouched(const SampleInstallation& game, unsigned arc04Size);
void ExpectSaves(const SampleInstallation& game, bool present);
