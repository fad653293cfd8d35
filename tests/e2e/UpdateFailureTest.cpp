// Update.exe when patching cannot be done or goes wrong: the player is told what
// happened and what to do, and the installation stays as it was.
#include "Scenario.h"
#include "Update/DialogTexts.h"
#include "Update/resource.h"

#include <cstdlib>

namespace {

class UpdateFailureTest : public InstallationTest {};

TEST_F(UpdateFailureTest, AnArchiveHeldByTheGameIsReportedAndNothingChanges)
{
    SampleInstallation game(folder_, kNormalSize);
    UpdateRun run(UpdateExe());
    // Opened once the dialog is up: detection itself needs to read Arc04.dat.
    std::vector<MessageSeen> before;
    HWND dialog = MessagesUntilDialog(run, before);
    ASSERT_NE(dialog, nullptr);
    HANDLE held = CreateFileW(Join(game.Dir(), L"Arc01.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PressStart(run, dialog);
    ExpectOnlyMessage(run, PatchFailureMessage({PatchFailed, FailureInUse, L"Arc01.dat", false}));
    CloseHandle(held);
    ExpectUntouched(game, kNormalSize);
}

TEST_F(UpdateFailureTest, AReadOnlyArchiveIsReportedAndNothingChanges)
{
    SampleInstallation game(folder_, kNormalSize);
    ASSERT_TRUE(SetFileAttributesW(Join(game.Dir(), L"Arc04.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    UpdateRun run(UpdateExe());
    StartAndExpectOnly(run, PatchFailureMessage({PatchFailed, FailureReadOnly, L"Arc04.dat", false}));
    ExpectUntouched(game, kNormalSize);
}

// A copy of the program with one byte of a payload changed, as a broken download.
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

TEST_F(UpdateFailureTest, ADamagedProgramAsksForANewDownloadAndChangesNothing)
{
    SampleInstallation game(folder_, kNormalSize);
    const std::wstring damaged = CopyWithDamagedPayload(folder_, 133);  // the normal edition's Arc00.dat
    ASSERT_FALSE(damaged.empty());
    UpdateRun run(damaged);
    StartAndExpectOnly(run, PatchFailureMessage({PatchFailed, FailureDamagedProgram, L"Arc00.dat", false}));
    ExpectUntouched(game, kNormalSize);
}

TEST_F(UpdateFailureTest, ARenamedProgramNamesItsMessagesAfterItself)
{
    const std::wstring renamed = Join(folder_, L"Quorvint修正パッチ.exe");
    ASSERT_TRUE(CopyFileW(UpdateExe().c_str(), renamed.c_str(), FALSE));
    RemoveInstallLocation();
    UpdateRun run(renamed);
    ExpectOnlyMessage(run, texts::kNotInstalled, L"Quorvint修正パッチ");
}

// Installations on mounts that tests/e2e/mounted.sh prepares, as Unix paths in the
// environment: a read-only folder, and a file system with too little room for the patch.
std::wstring MountedInstallation(const char* variable)
{
    const char* path = std::getenv(variable);
    return path && *path ? WindowsPathOf(path) : L"";
}

TEST_F(UpdateFailureTest, MountedReadOnlyFolderAsksForAdministratorRights)
{
    const std::wstring dir = MountedInstallation("QUORVINT_READONLY_INSTALL");
    if (dir.empty())
        GTEST_SKIP() << "needs tests/e2e/mounted.sh to mount a read-only folder";
    RegisterInstallLocation(dir);
    UpdateRun run(UpdateExe());
    HWND box = run.NextWindow();
    ASSERT_NE(box, nullptr);
    // The edition is shown before the access message.
    EXPECT_EQ(ItemText(GetWindow(box, GW_OWNER), IDC_EDITION), texts::kEditionNormal);
    ExpectOnlyMessage(run, texts::kNoAccess);
    EXPECT_EQ(FileSize(Join(dir, L"Arc04.dat")), kNormalSize);
}

TEST_F(UpdateFailureTest, MountedFullDiskIsReportedAndNothingChanges)
{
    const std::wstring dir = MountedInstallation("QUORVINT_SMALL_DISK_INSTALL");
    if (dir.empty())
        GTEST_SKIP() << "needs tests/e2e/mounted.sh to mount a small file system";
    RegisterInstallLocation(dir);
    UpdateRun run(UpdateExe());
    StartAndExpectOnly(run, PatchFailureMessage({PatchFailed, FailureDiskFull, nullptr, false}));
    EXPECT_EQ(FileSize(Join(dir, L"Arc04.dat")), kNormalSize);
    EXPECT_TRUE(FileExists(Join(dir, L"save00.dat")));
}

} // namespace
