#include "Scenario.h"

#include "Update/resource.h"
#include "UpdateExePath.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The same tests play this build's program or the shipped 32-bit one: say which.
class ProgramUnderTest : public testing::Environment {
    void SetUp() override { std::printf("e2e: playing %s\n", kUpdateExeUnixPath); }
};
testing::Environment* const kProgramUnderTest = testing::AddGlobalTestEnvironment(new ProgramUnderTest);

} // namespace

std::wstring UpdateExe()
{
    return WindowsPathOf(kUpdateExeUnixPath);
}

HWND MessagesUntilDialog(UpdateRun& run, std::vector<MessageSeen>& before)
{
    for (HWND window = run.NextWindow(); window; window = run.NextWindow()) {
        if (WindowText(window) == kMainCaption)
            return window;
        before.push_back(run.DismissMessageBox(window));
    }
    return nullptr;
}

void ExpectOnlyMessage(UpdateRun& run, const std::wstring& text, const std::wstring& title)
{
    std::vector<MessageSeen> seen;
    HWND dialog = MessagesUntilDialog(run, seen);
    EXPECT_EQ(dialog, nullptr) << "the main dialog came up";
    std::wstring all;
    for (const MessageSeen& m : seen)
        all += L"[" + m.caption + L"] " + m.text + L"\n";
    ASSERT_EQ(seen.size(), 1u) << testing::PrintToString(all);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].caption, title);
    EXPECT_EQ(seen[0].ownerCaption, kMainCaption);
    EXPECT_TRUE(run.WaitForExit());
}

namespace {

POINT CentreOf(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

HWND ExpectDialog(UpdateRun& run, const SampleInstallation& game, const wchar_t* editionText)
{
    std::vector<MessageSeen> seen;
    HWND dialog = MessagesUntilDialog(run, seen);
    EXPECT_TRUE(seen.empty()) << "a message came first: " << testing::PrintToString(seen.empty() ? L"" : seen[0].text);
    if (!dialog) {
        // Say how it ended: an exit code tells a refusal from a fault of the program.
        const DWORD code = run.ExitCode();  // read once: the program may end between two reads
        ADD_FAILURE() << "no dialog; the program "
                      << (code == STILL_ACTIVE ? std::string("is still running")
                                               : "ended with code " + std::to_string(code));
        return nullptr;
    }
    EXPECT_EQ(AwaitItemText(dialog, IDC_INSTALL_DIR, game.Dir()), game.Dir());
    EXPECT_EQ(AwaitItemText(dialog, IDC_SAVE_DIR, game.SaveDir()), game.SaveDir());
    EXPECT_EQ(AwaitItemText(dialog, IDC_EDITION, editionText), editionText);
    EXPECT_TRUE(IsTicked(dialog, IDC_DELETE_SAVES));
    EXPECT_EQ(FocusOf(dialog), GetDlgItem(dialog, IDCANCEL)) << "the focus should be on 閉じる";

    RECT window{}, area{};
    GetWindowRect(dialog, &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const POINT a = CentreOf(window), b = CentreOf(area);
    EXPECT_LE(std::abs(a.x - b.x), 2) << "not centred in the work area";
    EXPECT_LE(std::abs(a.y - b.y), 2) << "not centred in the work area";
    return dialog;
}

void PressStart(UpdateRun& run, HWND dialog)
{
    run.Done(dialog);
    PressButton(dialog, IDC_START);
}

void StartAndExpectOnly(UpdateRun& run, const std::wstring& text)
{
    std::vector<MessageSeen> before;
    HWND dialog = MessagesUntilDialog(run, before);
    EXPECT_TRUE(before.empty());
    ASSERT_NE(dialog, nullptr);
    PressStart(run, dialog);
    ExpectOnlyMessage(run, text);
}

void ExpectEndsQuietly(UpdateRun& run)
{
    HWND window = run.NextWindow();
    EXPECT_EQ(window, nullptr) << "unexpected window: " << testing::PrintToString(window ? WindowText(window) : L"");
    EXPECT_TRUE(run.WaitForExit());
}

namespace {

BOOL CALLBACK FindVisible(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != found->first || !IsWindowVisible(window))
        return TRUE;
    found->second = window;
    return FALSE;
}

} // namespace

DWORD ExpectEndsWithoutAnyWindow(UpdateRun& run)
{
    EXPECT_TRUE(run.Started());
    // Polled until the end: a box of the program's would wait there for an OK forever.
    std::pair<DWORD, HWND> found{run.ProcessId(), nullptr};
    const bool ended = WaitFor([&] {
        EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&found));
        return found.second || !run.Running();
    });
    EXPECT_EQ(found.second, nullptr) << "a window appeared: "
                                     << testing::PrintToString(found.second ? WindowText(found.second) : L"");
    EXPECT_TRUE(ended && !run.Running()) << "still running";
    return run.ExitCode();
}

void ExpectUntouched(const SampleInstallation& game, unsigned arc04Size)
{
    EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), kOldArc00Size);
    EXPECT_EQ(game.ArchiveSize(L"Arc01.dat"), kOldArc01Size);
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), arc04Size);
    ExpectSaves(game, true);
}

void ExpectSaves(const SampleInstallation& game, bool present)
{
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_EQ(FileExists(Join(game.SaveDir(), name)), present) << testing::PrintToString(name);
    for (const std::wstring& name : KeptFileNames())
        EXPECT_TRUE(FileExists(Join(game.SaveDir(), name))) << testing::PrintToString(name);
}

std::wstring CopyWithDamagedPayload(const std::wstring& folder, WORD payloadId)
{
    const std::wstring copy = Join(folder, L"Update.exe");
    if (!CopyFileW(UpdateExe().c_str(), copy.c_str(), FALSE))
        return L"";
    std::string head;
    DWORD size = 0;
    if (HMODULE image = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(payloadId), L"BDATA");
        if (found) {
            size = SizeofResource(image, found);
            const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
            head.assign(bytes, size < 64 ? size : 64);
        }
        FreeLibrary(image);
    }
    HANDLE file = CreateFileW(copy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (head.empty() || file == INVALID_HANDLE_VALUE)
        return L"";
    std::string image(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &done, nullptr);
    const std::size_t at = image.find(head);
    bool damaged = false;
    if (at != std::string::npos) {
        SetFilePointer(file, static_cast<LONG>(at + size / 2), nullptr, FILE_BEGIN);
        const char flipped = static_cast<char>(image[at + size / 2] ^ 0x5A);
        damaged = WriteFile(file, &flipped, 1, &done, nullptr) && done == 1;
    }
    CloseHandle(file);
    return damaged ? copy : L"";
}

std::wstring ProgramFilesX86()
{
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramFiles(x86)", folder, MAX_PATH);
    return folder;
}

SaveFolderTooLong::SaveFolderTooLong(const std::wstring& tempFolder)
    : appData_(PathOfLength(tempFolder, 250)),
      parent_(Join(ProgramFilesX86(), L"qv-e2e-" + std::to_wstring(GetCurrentProcessId()))),
      game_(parent_, kNormalSize)
{
}
