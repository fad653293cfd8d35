/*
 * Runs ApplyPatch on throwaway game folders and checks what it leaves on disk: archives byte for
 * byte against the payloads, saves by presence, the rest by folder snapshots. A typical test
 * builds a TestGame in a temporary folder, passes its InstallInfo to ApplyPatch and ends with the
 * shared Expect helpers. Some also register the folder with an UninstallEntry, so that DetectGame
 * has to report the edition the patch produced. Where something must happen midway, a substitute
 * file layer is passed in: it writes saves as the journal is made, or refuses to replace one
 * archive.
 */
#include "patch/ArchiveSteps.h"
#include "patch/Detection.h"
#include "patch/FileProof.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct EditionCase {
    Edition edition;
    // Parallel to kArchives: for EditionNormal, 133 belongs in Arc00.dat, 134 in Arc01.dat and 135
    // in Arc04.dat.
    std::uint16_t ids[3];
    Edition patched;
};
// Tests index this table directly, [0] for normal and [1] for bonus, so the order matters.
const EditionCase kEditions[] = {{EditionNormal, {133, 134, 135}, EditionNormalPatched},
                                 {EditionBonus, {129, 130, 131}, EditionBonusPatched}};
const wchar_t* const kArchives[] = {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"};

void ExpectPatched(const TestGame& game, const EditionCase& c)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ReadFileBytes(game.File(kArchives[i])) == PayloadBytes(c.ids[i])) << c.ids[i];
    ExpectNoPatchFiles(game.Dir());
}

// Checks both directions: the kept names catch a removal that takes more than the saves.
void ExpectSavesRemoved(const std::wstring& saveDir)
{
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_FALSE(FileExists(saveDir + L"\\" + name)) << testing::PrintToString(name);
    for (const std::wstring& name : KeptFileNames())
        EXPECT_TRUE(FileExists(saveDir + L"\\" + name)) << testing::PrintToString(name);
}

class PatchTest : public testing::Test {
protected:
    TempFolder temp;
};

TEST_F(PatchTest, ReplacesTheArchivesThenRemovesTheSaves)
{
    for (const EditionCase& c : kEditions) {
        std::wstring installDir = temp.Folder(L"Edition" + std::to_wstring(c.edition));
        TestGame game(installDir, c.edition, kWithSaves);
        InstallInfo info = game.Info();
        PatchResult result = ApplyPatch(info, true);
        EXPECT_EQ(result.outcome, PatchOutcome::Applied);
        EXPECT_EQ(result.failure, PatchFailure::None);
        EXPECT_FALSE(result.fileName);
        ExpectPatched(game, c);
        ExpectSavesRemoved(installDir);
        EXPECT_EQ(info.edition, c.edition) << "ApplyPatch changes no field of the InstallInfo it is given";

        // Made only after the patch, so detection reads archives that are already replaced:
        // EditionNormal must now come back as EditionNormalPatched.
        UninstallEntry entry(installDir);
        EXPECT_EQ(DetectGame().info.edition, c.patched);
    }
}

TEST_F(PatchTest, KeepsTheSavesUnlessAsked)
{
    TestGame game(temp.Path(), EditionNormal, kWithSaves);
    EXPECT_EQ(ApplyPatch(game.Info(), false).outcome, PatchOutcome::Applied);
    ExpectPatched(game, kEditions[0]);
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_TRUE(FileExists(temp.File(name))) << testing::PrintToString(name);
}

// The saves are found before the patch changes anything and held until they go: a save
// the game writes while the patch runs (the player saving in the running game) stays,
// and a found one cannot be written meanwhile, so it goes with the bytes it was found
// with. Only those found go.
TEST_F(PatchTest, RemovesOnlyTheSavesFoundBeforeItBegan)
{
    class PlayerSavesMidway : public ForwardingFiles {
    public:
        explicit PlayerSavesMidway(std::wstring dir) : dir_(std::move(dir)) {}
        Status CreateNew(const wchar_t* path, Handle& file) override
        {
            // As the journal is made: the first change the patch makes.
            if (IsFile(path, L"Patch.qv1")) {
                WriteFileBytes(dir_ + L"\\save05.dat", PatternBytes(64, 5));
                // Shares everything itself, so a sharing violation can only come from a handle
                // that is already open on the save.
                HANDLE save = CreateFileW((dir_ + L"\\save07.dat").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
                // GetLastError is read straight after the failed open, before another call can
                // overwrite it.
                refused = save == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
                if (save != INVALID_HANDLE_VALUE)
                    CloseHandle(save);
            }
            // Forwarded last, so the player's writes are done before the journal exists.
            return ForwardingFiles::CreateNew(path, file);
        }
        // Starts false, so the test also fails if the journal is never created through this layer.
        bool refused = false;

    private:
        std::wstring dir_;
    };
    TestGame game(temp.Path(), EditionNormal, kWithSaves);
    PlayerSavesMidway files(temp.Path());
    EXPECT_EQ(ApplyPatch(game.Info(), true, files).outcome, PatchOutcome::Applied);
    ExpectPatched(game, kEditions[0]);
    EXPECT_TRUE(files.refused) << "save07.dat written while the patch held it";
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_FALSE(FileExists(temp.File(name))) << testing::PrintToString(name);
    // It appeared after the search for saves, so it must outlive the patch even though its name
    // looks like a save.
    EXPECT_TRUE(FileExists(temp.File(L"save05.dat")));
}

TEST_F(PatchTest, CreatesAMissingArchive)
{
    TestGame game(temp.Path(), EditionBonus);
    // An assertion, because with the archive still there the test would only repeat an ordinary
    // replacement.
    ASSERT_TRUE(DeleteFileW(game.File(L"Arc01.dat").c_str()));
    EXPECT_EQ(ApplyPatch(game.Info(), false).outcome, PatchOutcome::Applied);
    ExpectPatched(game, kEditions[1]);
}

// An old archive longer than any of the game's is measured no further: the patch stops
// there, names it, and changes nothing.
TEST_F(PatchTest, AnArchivePastTheLargestIsNamedAndNothingChanges)
{
    TestGame game(temp.Path(), EditionNormal, kWithSaves);
    for (const wchar_t* archive : {L"Arc00.dat", L"Arc01.dat"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(archive)));
        // The round before left Arc00.dat oversized; unless the files are written afresh, the
        // second round could stop there again instead of at Arc01.dat.
        game.WriteAgain();
        // One byte past the limit, the smallest size that has to be refused. The ull suffix makes
        // the sum 64 bits wide.
        MakeFileOfSize(game.File(archive), kLargestArchive + 1ull);
        const Snapshot before = FolderSnapshot(game.Dir());
        const PatchResult result = ApplyPatch(game.Info(), true);
        EXPECT_EQ(result.outcome, PatchOutcome::Failed);
        EXPECT_EQ(result.failure, PatchFailure::Other);
        // The null check comes first because a std::wstring must not be built from a null pointer.
        EXPECT_TRUE(result.fileName && std::wstring(result.fileName) == archive);
        EXPECT_TRUE(FolderSnapshot(game.Dir()) == before);
    }
}

TEST_F(PatchTest, SaveFolderWithTrailingSeparator)
{
    std::wstring saveDir = temp.Folder(L"Saves");
    TestGame game(temp.Folder(L"Game"), EditionNormal, {true, saveDir, false});
    // The patch gets the folder with a backslash at its end, while the check below looks in the
    // same folder without one.
    EXPECT_EQ(ApplyPatch(game.Info(saveDir + L"\\"), true).outcome, PatchOutcome::Applied);
    ExpectSavesRemoved(saveDir);
}

TEST_F(PatchTest, EditionsWithoutPayloadsTouchNothing)
{
    TestGame game(temp.Path(), EditionNormal, kWithSaves);
    for (std::int32_t edition : {0, 3, 4, -1, 5}) {
        // Taken afresh each round, so that only the edition is wrong; the folders are real and
        // hold archives and saves that could be lost.
        InstallInfo info = game.Info();
        info.edition = static_cast<Edition>(edition);
        PatchResult result = ApplyPatch(info, true);
        EXPECT_EQ(result.outcome, PatchOutcome::InvalidEdition) << edition;
        EXPECT_FALSE(result.archivesMixed);
    }
    // One check after the loop covers all five rounds, since none of them may change anything.
    game.ExpectNothingLost();
}

TEST_F(PatchTest, SavePathsPast259CharactersAreSkipped)
{
    // 248 characters: "\save00.dat" ends at 259, "\Qsave00.dat" would end at 260.
    std::wstring installDir = MakeFolderOfLength(temp.Path(), 248);
    TestGame game(installDir, EditionNormal);
    WriteFileBytes(installDir + L"\\save00.dat", Bytes(8));
    WriteFileBytes(L"\\\\?\\" + installDir + L"\\Qsave00.dat", Bytes(8));
    PatchResult result = ApplyPatch(game.Info(), true);
    EXPECT_EQ(result.outcome, PatchOutcome::Applied);
    ExpectPatched(game, kEditions[0]);
    EXPECT_FALSE(FileExists(installDir + L"\\save00.dat"));
    EXPECT_TRUE(FileExists(L"\\\\?\\" + installDir + L"\\Qsave00.dat"));
}

TEST_F(PatchTest, InstallFolderTooLongForTheArchivesRaisesNothing)
{
    InstallInfo info;
    // The separator and 249 minus the base length of q's make 250 characters, so "\Arc00.dat"
    // would end at 260, one past the limit. The temporary path must be shorter than 249
    // characters, or the unsigned subtraction wraps.
    info.installDir.Create((temp.Path() + L"\\" + std::wstring(249 - temp.Path().size(), L'q')).c_str());
    info.saveDir = info.installDir;
    info.edition = EditionNormal;
    ASSERT_EQ(info.installDir.Length(), 250u);
    // Declared outside EXPECT_NO_THROW, which runs its statement in a block of its own, so the
    // checks below can still see it.
    PatchResult result;
    EXPECT_NO_THROW(result = ApplyPatch(info, true));
    EXPECT_EQ(result.outcome, PatchOutcome::Failed);
    EXPECT_EQ(result.failure, PatchFailure::Other);
    EXPECT_FALSE(result.archivesMixed);
}

// Folder names that the ANSI code page of one of the test runs cannot spell.
TEST_F(PatchTest, FolderNamesOutsideTheCodePage)
{
    for (const wchar_t* name : {L"ゲーム", L"Игра", L"Ґра"}) {
        std::wstring installDir = temp.Folder(name);
        TestGame game(installDir, EditionNormal, kWithSaves);
        UninstallEntry entry(installDir);
        // Comes from detection instead of game.Info(), so the folder name must survive the trip
        // through the uninstall entry before the patch uses it.
        InstallInfo info = DetectGame().info;
        EXPECT_EQ(info.edition, EditionNormal) << testing::PrintToString(name);
        EXPECT_EQ(std::wstring(info.installDir.Text()), installDir);
        EXPECT_EQ(ApplyPatch(info, true).outcome, PatchOutcome::Applied);
        ExpectPatched(game, kEditions[0]);
        ExpectSavesRemoved(installDir);
        EXPECT_EQ(DetectGame().info.edition, EditionNormalPatched);
    }
}

TEST_F(PatchTest, StagingLeavesTheArchiveAlone)
{
    TestGame game(temp.Path(), EditionNormal);
    const PatchPaths paths = PatchPathsIn(VLib3::VPath(temp.Path().c_str()));
    // Index 2 is the third archive, Arc04.dat, not archive number 4; payload 135 belongs to it.
    const ArchivePaths& arc04 = paths.archives[2];
    EXPECT_FALSE(StagePayload(Files(), arc04, FindPayload(135), L"Arc04.dat").Failed());
    EXPECT_STREQ(arc04.staged.Text(), temp.File(L"Arc04.qvn").c_str());
    EXPECT_TRUE(ReadFileBytes(arc04.staged.Text()) == PayloadBytes(135));
    // Must go before the next check, which also fails on any file with ".qv" in its name, as
    // Arc04.qvn has.
    EXPECT_TRUE(DeleteFileW(arc04.staged.Text()));
    game.ExpectArchivesUnchanged();
}

// Files of the player's that carry the names other programs give to staged and old
// copies: the patch has no claim on them, whatever it comes to.
TEST_F(PatchTest, PlayersOwnFilesOfLikelyNamesAreNeverTouched)
{
    const wchar_t* const names[] = {L"Arc00.new", L"Arc01.new", L"Arc04.new", L"Arc00.old", L"Arc01.old",
                                    L"Arc04.old", L"Arc00.bak", L"Arc04.tmp", L"tmp1.tmp",  L"Patch.log"};
    const struct {
        const char* name;
        const wchar_t* refusedArchive;  // its replace is refused, as when the game starts in between
        PatchOutcome outcome;
    } cases[] = {{"a successful patch", nullptr, PatchOutcome::Applied},
                 {"a patch refused at the first archive", L"Arc00.dat", PatchOutcome::Failed},
                 {"a patch refused at the last archive", L"Arc04.dat", PatchOutcome::Failed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a refused patch does not start from archives that an
        // earlier case replaced.
        TempFolder folder;
        TestGame game(folder.Path(), EditionNormal);
        // The ten files get seeds 501 to 510, a different one each.
        unsigned seed = 500;
        for (const wchar_t* name : names)
            WriteFileBytes(game.File(name), PatternBytes(3000, ++seed));
        const Snapshot before = FolderSnapshot(folder.Path());

        RefusingReplace files(c.refusedArchive);
        EXPECT_EQ(ApplyPatchUsing(game.Info(), true, files, FindPayload).outcome, c.outcome);
        const Snapshot after = FolderSnapshot(folder.Path());
        // Only these names are compared, not the whole snapshot, because a successful patch
        // rightly changes the archives.
        for (const wchar_t* name : names) {
            auto file = after.find(name);
            EXPECT_TRUE(file != after.end() && file->second == before.at(name)) << testing::PrintToString(name);
        }
        // Holds for the refused cases too: a failed patch must clear away its own staged files and
        // journal.
        ExpectNoPatchFiles(folder.Path());
    }
}

} // namespace
