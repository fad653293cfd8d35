// Update.exe started over what an interrupted patch, or anyone else, left in the install
// folder: the dialog's message and the /S code, and the files afterwards.
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/ExitCode.h"
#include "patch/ArchiveSteps.h"
#include "patch/Journal.h"

#include <algorithm>

namespace {

// A payload as the program under test embeds it.
Bytes ProgramPayload(WORD id)
{
    HMODULE program = LoadLibraryExW(UpdateExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC resource = program ? FindResourceW(program, MAKEINTRESOURCEW(id), L"BDATA") : nullptr;
    HGLOBAL loaded = resource ? LoadResource(program, resource) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    Bytes payload = bytes ? Bytes(bytes, bytes + SizeofResource(program, resource)) : Bytes();
    if (program)
        FreeLibrary(program);
    EXPECT_FALSE(payload.empty()) << id;
    return payload;
}

class PatchFilesLeftRunTest : public InstallationTest {
protected:
    // A normal-edition patch cut short as the program would leave it, after the first
    // `replaced` archives went in: the journal, the copies and the staged files remain.
    void Interrupt(const SampleInstallation& game, int replaced, bool removeSaves)
    {
        const VLib3::VPath dir(game.Dir().c_str());
        const PatchPaths paths = PatchPathsIn(dir);
        JournalContents journal;
        journal.edition = EditionNormal;
        journal.removeSaves = removeSaves;
        ASSERT_TRUE(SaveFolderMark(VLib3::VPath(game.SaveDir().c_str()), journal.saveFolder));
        const WORD ids[] = {133, 134, 135};
        for (int i = 0; i < kArchiveCount; ++i) {
            ASSERT_FALSE(MeasureArchive(Files(), paths.archives[i].target, journal.archives[i]).Failed());
            WriteFileBytes(paths.archives[i].staged.Text(), ProgramPayload(ids[i]));
        }
        ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
        for (int i = 0; i + 1 < kArchiveCount; ++i)
            ASSERT_TRUE(CopyFileW(paths.archives[i].target.Text(), paths.archives[i].copy.Text(), TRUE));
        ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
        for (int i = 0; i < replaced; ++i)
            ASSERT_TRUE(MoveFileExW(paths.archives[i].staged.Text(), paths.archives[i].target.Text(),
                                    MOVEFILE_REPLACE_EXISTING));
    }

    static DWORD RunQuietly(const std::wstring& arguments)
    {
        UpdateRun run(UpdateExe(), arguments);
        EXPECT_TRUE(run.Started());
        ExpectEndsQuietly(run);
        return run.ExitCode();
    }

    // The files of the patch's names in the folder.
    static std::vector<std::wstring> PatchFilesIn(const std::wstring& dir)
    {
        std::vector<std::wstring> found;
        for (const FolderEntry& entry : ListFolder(dir))
            if (entry.name.find(L".qv") != std::wstring::npos)
                found.push_back(entry.name);
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(PatchFilesLeftRunTest, UnattendedEndsTheInterruptedPatchOrNamesWhatIsInTheWay)
{
    enum Interruption { Replaced1, Replaced1JournalDamaged, Committed, GarbageJournal, StrayStaged, LockHeld };
    const struct {
        const char* name;
        Interruption interruption;
        bool removeSaves;
        ExitCode code;
        unsigned arc04Size;  // afterwards
        bool savesKept;
        std::vector<std::wstring> left;  // of the patch's names, for the player to move
        const wchar_t* run = L"/S";
    } cases[] = {
        {"interrupted, journal whole", Replaced1, true, ExitInterruptedUndone, kNormalSize, true, {}},
        {"interrupted, journal damaged", Replaced1JournalDamaged, true, ExitPatchFileInTheWay, kNormalPatchedSize,
         true, {L"Arc00.qvo", L"Arc01.qvo", L"Patch.qv2"}},
        {"committed, saves to go", Committed, true, ExitInterruptedCompleted, kNormalPatchedSize, false, {},
         L"/S /RemoveSaves"},
        // A run not asked to remove saves finishes the patch but removes none.
        {"committed, saves asked for by the patch only", Committed, true, ExitInterruptedCompleted,
         kNormalPatchedSize, true, {}},
        {"committed, saves kept", Committed, false, ExitInterruptedCompleted, kNormalPatchedSize, true, {},
         L"/S /RemoveSaves"},
        {"garbage Patch.qv2", GarbageJournal, false, ExitPatchFileInTheWay, kNormalSize, true, {L"Patch.qv2"}},
        {"stray Arc04.qvn", StrayStaged, false, ExitPatchFileInTheWay, kNormalSize, true, {L"Arc04.qvn"}},
        {"another copy running", LockHeld, false, ExitAnotherCopyRunning, kNormalSize, true, {L"Patch.qvl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleInstallation game(folder_, kNormalSize);
        HANDLE lock = INVALID_HANDLE_VALUE;
        switch (c.interruption) {
        case Replaced1:
        case Replaced1JournalDamaged:
            Interrupt(game, 1, c.removeSaves);
            if (c.interruption == Replaced1JournalDamaged) {
                Bytes journal = ReadFileBytes(Join(game.Dir(), L"Patch.qv2"));
                journal[40] ^= 0x01;
                WriteFileBytes(Join(game.Dir(), L"Patch.qv2"), journal);
            }
            break;
        case Committed:
            Interrupt(game, 3, c.removeSaves);
            break;
        case GarbageJournal:
            WriteFileBytes(Join(game.Dir(), L"Patch.qv2"), PatternBytes(153, 2));
            break;
        case StrayStaged:
            WriteFileBytes(Join(game.Dir(), L"Arc04.qvn"), PatternBytes(500, 3));
            break;
        case LockHeld:
            lock = CreateFileW(Join(game.Dir(), L"Patch.qvl").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                               nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
            break;
        }
        EXPECT_EQ(RunQuietly(c.run), static_cast<DWORD>(c.code));
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.arc04Size);
        ExpectSaves(game, c.savesKept);
        EXPECT_EQ(PatchFilesIn(game.Dir()), c.left);

        // The player moves what was named, or the other copy ends: the next run patches,
        // or finds the game patched.
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        for (const std::wstring& name : c.left)
            DeleteFileW(Join(game.Dir(), name).c_str());
        EXPECT_EQ(RunQuietly(L"/S"), static_cast<DWORD>(c.arc04Size == kNormalSize ? ExitPatched
                                                                                  : ExitAlreadyPatched));
        EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
    }
}

// Links as Wine and Proton players meet them: Unix symbolic links, which Wine shows to
// programs as plain files, here pointing outside the game's folder. What they point to
// stays; a link of the patch's names is named, a save that is a link is not removed.
TEST_F(PatchFilesLeftRunTest, LinksAreNeverFollowed)
{
    const struct {
        const wchar_t* name;
        ExitCode code;
    } cases[] = {{L"save07.dat", ExitPatched},
                 {L"Patch.qvl", ExitPatchFileInTheWay},
                 {L"Patch.qv1", ExitPatchFileInTheWay},
                 {L"Arc00.qvo", ExitPatchFileInTheWay}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        SampleInstallation game(folder_, kNormalSize);
        const std::wstring link = Join(game.Dir(), c.name);
        // Empty, as a lock a power cut left: the one thing the patch would remove.
        const std::wstring target = Join(folder_, std::wstring(L"elsewhere-") + c.name);
        WriteFileBytes(target, {});
        DeleteFileW(link.c_str());
        MakeSymbolicLink(link, target);

        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), static_cast<DWORD>(c.code));
        EXPECT_TRUE(FileExists(target)) << "removed through the link";
        EXPECT_TRUE(FileExists(link));
        RemoveSymbolicLink(link);
        DeleteFileW(target.c_str());
    }
}

// With /LOG, what the recovery did and by which row of its table: the archives it wrote,
// the saves it removed.
TEST_F(PatchFilesLeftRunTest, TheLogSaysWhatTheRecoveryDid)
{
    SampleInstallation game(folder_, kNormalSize);
    Interrupt(game, 1, true);
    WriteFileBytes(Join(game.Dir(), L"Arc04.dat"), ProgramPayload(135));  // committed: Arc04.dat is new
    const std::wstring log = Join(folder_, L"recovery.log");
    EXPECT_EQ(RunQuietly(L"/LOG=\"" + log + L"\" /S /RemoveSaves"), static_cast<DWORD>(ExitInterruptedCompleted));
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    const Bytes bytes = ReadFileBytes(log);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* line : {"Arc01.dat with ", "Arc01.qvn: ok\r\n", "save00.dat: ok\r\n",
                             "recovery: completed; by the row: Arc04.dat new, others not; "
                             "the interrupted patch's saves removed\r\n",
                             "exit code 30\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nnot in\n" << text;
}

// In the dialog, the undo is said before the dialog comes up, which then offers the patch.
TEST_F(PatchFilesLeftRunTest, DialogSaysTheInterruptedPatchWasUndoneThenOffersIt)
{
    SampleInstallation game(folder_, kNormalSize);
    Interrupt(game, 2, true);
    UpdateRun run(UpdateExe());
    ASSERT_TRUE(run.Started());
    std::vector<MessageSeen> before;
    HWND dialog = MessagesUntilDialog(run, before);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].text, texts::kInterruptedUndone);
    EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), kOldArc00Size);
    EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
    PressStart(run, dialog);
    ExpectOnlyMessage(run, texts::kApplied);
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
}

} // namespace
