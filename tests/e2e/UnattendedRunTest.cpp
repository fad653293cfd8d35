// Update.exe /S: no window at all, the start button's work after the same detection and
// probe, and an exit code for each outcome.
#include "Scenario.h"
#include "Update/decisions/ExitCode.h"

#include <algorithm>

namespace {

class UnattendedRunTest : public InstallationTest {};

// Runs the program with these arguments, expects it to end without ever showing a window,
// and gives its exit code. Every test here, each failure among them, runs through it.
DWORD RunQuietly(const std::wstring& arguments, const std::wstring& exePath = UpdateExe())
{
    UpdateRun run(exePath, arguments);
    return ExpectEndsWithoutAnyWindow(run);
}

TEST_F(UnattendedRunTest, PatchesRemovingSavesOnlyWhenAskedAndASecondRunFindsItPatched)
{
    const struct {
        const char* name;
        unsigned arc04Size;
        const wchar_t* arguments;
        bool savesRemoved;
        long long sizes[3];  // Arc00, Arc01, Arc04 afterwards
    } cases[] = {
        {"normal, saves removed", kNormalSize, L"/S /RemoveSaves", true, {1146, 6369, kNormalPatchedSize}},
        {"bonus, saves kept", kBonusSize, L"/silent", false, {1146, 6370, kBonusPatchedSize}},
        {"any case", kNormalSize, L"/removesaves /SILENT", true, {1146, 6369, kNormalPatchedSize}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, GameEdition::OfArc04Size(c.arc04Size), kInstalled);
        EXPECT_EQ(RunQuietly(c.arguments), ExitPatched);
        EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), c.sizes[0]);
        EXPECT_EQ(game.ArchiveSize(L"Arc01.dat"), c.sizes[1]);
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.sizes[2]);
        ExpectSaves(game, !c.savesRemoved);

        EXPECT_EQ(RunQuietly(c.arguments), ExitAlreadyPatched);
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.sizes[2]);
    }
}

// Outcomes in which nothing may change.
TEST_F(UnattendedRunTest, EndsWithTheCodeOfWhatStoodInTheWay)
{
    // Past4GiB: "Arc04.dat" 4 GiB longer than the size, a sparse file, as a 32-bit
    // measure would take for that size.
    enum Setting { Plain, NoEntry, NoArchive, ArchiveHeld, OtherArchiveHeld, ReadOnlyArchive, Past4GiB };
    const struct {
        const char* name;
        unsigned arc04Size;
        Setting setting;
        const wchar_t* arguments;
        ExitCode code;
    } cases[] = {
        {"size not recognised", kNormalSize + 1, Plain, L"/S /RemoveSaves", ExitUnknownEdition},
        {"4 GiB past the normal size", kNormalSize, Past4GiB, L"/S /RemoveSaves", ExitUnknownEdition},
        {"4 GiB past the patched size", kNormalPatchedSize, Past4GiB, L"/S /RemoveSaves", ExitUnknownEdition},
        {"no registry entry", kNormalSize, NoEntry, L"/S /RemoveSaves", ExitNotInstalled},
        {"no Arc04.dat", kNormalSize, NoArchive, L"/S /RemoveSaves", ExitNotInstalled},
        {"Arc04.dat held by the game", kNormalSize, ArchiveHeld, L"/S /RemoveSaves", ExitArchiveLocked},
        {"Arc01.dat held by the game", kNormalSize, OtherArchiveHeld, L"/S /RemoveSaves", ExitArchiveInUse},
        {"read-only Arc04.dat", kNormalSize, ReadOnlyArchive, L"/S /RemoveSaves", ExitArchiveReadOnly},
        {"unknown switch", kNormalSize, Plain, L"/S /RemoveSaves /X", ExitBadCommandLine},
        {"stray argument", kNormalSize, Plain, L"/S C:\\Games", ExitBadCommandLine},
        {"help switch", kNormalSize, Plain, L"/? /S", ExitBadCommandLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, GameEdition::OfArc04Size(c.arc04Size), kInstalled);
        const std::wstring arc04 = Join(game.Dir(), L"Arc04.dat");
        long long arc04Size = c.arc04Size;
        HANDLE held = INVALID_HANDLE_VALUE;
        switch (c.setting) {
        case Plain:
            break;
        case Past4GiB:
            arc04Size += 1ll << 32;
            MakeFileOfSize(arc04, arc04Size);
            break;
        case NoEntry:
            RemoveInstallLocation();
            break;
        case NoArchive:
            ASSERT_TRUE(DeleteFileW(arc04.c_str()));
            break;
        case ArchiveHeld:
        case OtherArchiveHeld: {
            const std::wstring path = c.setting == ArchiveHeld ? arc04 : Join(game.Dir(), L"Arc01.dat");
            held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            break;
        }
        case ReadOnlyArchive:
            ASSERT_TRUE(SetFileAttributesW(arc04.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        }

        EXPECT_EQ(RunQuietly(c.arguments), static_cast<DWORD>(c.code));
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        SetFileAttributesW(arc04.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), kOldArc00Size);
        EXPECT_EQ(game.ArchiveSize(L"Arc01.dat"), kOldArc01Size);
        if (c.setting != NoArchive) {
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), arc04Size);
        }
        ExpectSaves(game, true);
    }
}

// A game under Program Files keeps its saves in the application-data folder, whatever
// form of the folder's path its uninstall entry holds that Windows takes for the same
// folder: /RemoveSaves removes those saves, and none of the files of save names beside
// the archives, which are not the game's.
TEST_F(UnattendedRunTest, SavesUnderProgramFilesAreFoundWhateverTheEntrysSpelling)
{
    wchar_t appData[MAX_PATH] = {};
    ASSERT_NE(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    const std::wstring parent = Join(ProgramFilesX86(), L"qv-e2e-" + std::to_wstring(GetCurrentProcessId()));
    const std::wstring dir = Join(parent, L"Quorvint");
    std::wstring slashes = dir;
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    const struct {
        const char* name;
        std::wstring entry;
    } cases[] = {
        {"forward slashes", slashes},
        {"the \\\\?\\ prefix", L"\\\\?\\" + dir},
        {"..", Join(dir, L"..\\Quorvint")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TestGame game(dir, EditionNormal, {true, Join(appData, L"Quorvint！"), true});
            WriteSampleSaves(dir);
            RegisterInstallLocation(c.entry);
            EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), ExitPatched);
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
            ExpectSaves(game, false);
            for (const std::wstring& name : SampleSaveNames())
                EXPECT_TRUE(FileExists(Join(dir, name))) << testing::PrintToString(name);
        }
        RemoveTree(parent);
    }
}

TEST_F(UnattendedRunTest, NamesTheFolderThatIsTooLong)
{
    {
        SCOPED_TRACE("install folder");
        RegisterInstallLocation(L"C:\\" + std::wstring(270, L'q'));
        EXPECT_EQ(RunQuietly(L"/S"), ExitInstallDirTooLong);
    }
    {
        SCOPED_TRACE("application-data folder");
        SaveFolderTooLong setting(folder_);
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), ExitSaveDirTooLong);
        ExpectUntouched(setting.Game(), kNormalSize);
    }
}

TEST_F(UnattendedRunTest, ADamagedProgramChangesNothing)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring damaged = CopyWithDamagedPayload(folder_, 133);  // the normal edition's Arc00.dat
    ASSERT_FALSE(damaged.empty());
    EXPECT_EQ(RunQuietly(L"/S /RemoveSaves", damaged), ExitDamagedProgram);
    ExpectUntouched(game, kNormalSize);
}

// On the mounts of tests/with-mounts.sh: a read-only install folder, a full disk, and a
// disk with room for the payloads but not for the copies too, which is said before
// anything is written, so that no copy is left cut short.
TEST_F(UnattendedRunTest, MountedFoldersEndWithTheirCodes)
{
    const struct {
        const wchar_t* variable;
        ExitCode code;
    } cases[] = {{kReadOnlyInstall, ExitNoWriteAccess},
                 {kSmallDiskInstall, ExitDiskFull},
                 {kNoRoomForCopiesInstall, ExitDiskFull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        const std::wstring dir = MountedFolder(c.variable);
        if (dir.empty())
            GTEST_SKIP() << "needs tests/with-mounts.sh to mount " << testing::PrintToString(c.variable);
        RegisterInstallLocation(dir);
        const Snapshot before = FolderSnapshot(dir);
        const std::wstring log = Join(folder_, L"mounted.log");
        DeleteFileW(log.c_str());
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves /LOG=\"" + log + L"\""), static_cast<DWORD>(c.code));
        EXPECT_TRUE(FolderSnapshot(dir) == before) << "a file of the installation changed, went or was left";
        const Bytes bytes = ReadFileBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        for (const char* step : {" ms  create ", " ms  copy "})
            EXPECT_EQ(text.find(step), std::string::npos) << step << "in\n" << text;
    }
}

} // namespace
