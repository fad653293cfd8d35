// A patch cut short at every step of its file operations, as by the task manager, a
// crash or the power going off, and the next start of the program.
#include "patch/Detection.h"
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/FolderModel.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// One patch of an installation that also holds saves and files of the player's own,
// run through a layer that logs every change it makes to the disk.
class InterruptedPatch : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        removeSaves = GetParam();
        unsigned seed = 700;
        for (const wchar_t* name : {L"Arc00.new", L"Arc01.old", L"Arc04.new", L"Arc04.old"})
            WriteFileBytes(game.File(name), PatternBytes(500, ++seed));
        before = FolderSnapshot(dir);
        RecordingFiles run;
        ASSERT_EQ(ApplyPatchUsing(game.Info(), removeSaves, run, FindPayload).outcome, PatchOutcome::Applied);
        changes = run.Log();
        // The cuts are made from the log in memory: it must give what the run left.
        FolderModel ran(dir, before);
        for (const FileChange& change : changes)
            ran.Apply(change);
        ASSERT_TRUE(ran.Snapshot() == FolderSnapshot(dir));
    }

    // The folder as a run cut short after its first k changes left it, in memory: the
    // change k itself made in part when reached says so.
    FolderModel CutModel(std::size_t k, Reached reached = Reached::Whole, bool powerCut = false)
    {
        FolderModel cut(dir, before);
        for (std::size_t i = 0; i < k; ++i) {
            // The power gone: a write that was not flushed before the cut is lost, its
            // length left in zeros.
            bool lost = powerCut && changes[i].kind == FileChange::Write &&
                        std::none_of(changes.begin() + i, changes.begin() + k, [&](const FileChange& c) {
                            return c.kind == FileChange::Flush && c.path == changes[i].path;
                        });
            cut.Apply(changes[i], lost ? Reached::Zeros : Reached::Whole);
        }
        if (reached != Reached::Whole)
            cut.Apply(changes[k], reached);
        return cut;
    }

    // The same on the disk.
    void CutAfter(std::size_t k, Reached reached = Reached::Whole, bool powerCut = false)
    {
        disk.Show(CutModel(k, reached, powerCut));
    }

    RecoveryResult Recover(FileLayer& files = Files())
    {
        return RecoverInterruptedPatch(installDir, installDir, files);
    }

    // The journal as the cut left it, damaged in one byte or gone.
    enum class JournalAfterCut { AsLeft, Damaged, Removed };
    bool Spoil(JournalAfterCut how)
    {
        for (const wchar_t* name : {L"Patch.qv2", L"Patch.qv1"}) {
            const std::wstring path = game.File(name);
            if (how == JournalAfterCut::AsLeft || !FileExists(path))
                continue;
            if (how == JournalAfterCut::Removed)
                return DeleteFileW(path.c_str()) != 0;
            Bytes bytes = ReadFileBytes(path);
            if (bytes.empty())
                return false;
            bytes[bytes.size() / 2] ^= 0x04;
            WriteFileBytes(path, bytes);
            return true;
        }
        return false;
    }

    // The next start ended the patch, or changed nothing and named the file in the way.
    // Ended: every archive old or every archive new, the player's files as they were,
    // saves gone only once the new archives are all in, and no file of the patch's own.
    void ExpectEnded(const RecoveryResult& result)
    {
        const TestGame::Archives archives = game.ArchivesNow();
        EXPECT_NE(archives, TestGame::Archives::Mixed);
        const Snapshot now = FilesBesideArchives();
        if (result.outcome == Recovery::Stopped) {
            EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay);
            ASSERT_NE(result.problem.fileName, nullptr);
            EXPECT_TRUE(FileExists(game.File(result.problem.fileName)))
                << testing::PrintToString(result.problem.fileName);
            ExpectNothingLost(archives, now);
            return;
        }
        EXPECT_NE(result.outcome, Recovery::Busy);
        for (const auto& file : now)
            EXPECT_EQ(before.count(file.first), 1u) << "left behind: " << testing::PrintToString(file.first);
        ExpectNothingLost(archives, now);
    }

    static bool IsArchive(const std::wstring& name)
    {
        return name.rfind(L"Arc0", 0) == 0 && HasExtension(name, L".dat");
    }

    // Every file of the folder, the archives without their bytes: ArchivesNow reads those.
    Snapshot FilesBesideArchives() const
    {
        Snapshot files;
        for (const FolderEntry& entry : ListFolder(dir))
            if (!entry.isFolder)
                files[entry.name] = IsArchive(entry.name) ? Bytes() : ReadFileBytes(Join(dir, entry.name));
        return files;
    }

    // The player's files as they were; saves gone only when asked and the archives are new.
    void ExpectNothingLost(TestGame::Archives archives, const Snapshot& now)
    {
        const auto& saves = SampleSaveNames();
        for (const auto& file : before) {
            if (IsArchive(file.first))
                continue;
            auto found = now.find(file.first);
            if (found != now.end())
                EXPECT_TRUE(found->second == file.second) << "changed: " << testing::PrintToString(file.first);
            else
                EXPECT_TRUE(removeSaves && archives == TestGame::Archives::New &&
                            std::find(saves.begin(), saves.end(), file.first) != saves.end())
                    << "lost: " << testing::PrintToString(file.first);
        }
    }

    std::size_t IndexOfReplace(const wchar_t* archive) const
    {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (changes[i].kind == FileChange::MoveReplacing && IsFile(changes[i].target, archive))
                return i;
        }
        ADD_FAILURE() << "no replace of " << testing::PrintToString(archive);
        return changes.size();
    }

    TempFolder temp;
    std::wstring dir = temp.Folder(L"Game");
    VLib3::VPath installDir{dir.c_str()};
    TestGame game{dir, EditionNormal, kWithSaves};
    Snapshot before;
    std::vector<FileChange> changes;
    DiskFolder disk{dir};
    bool removeSaves = true;
};

// Storage engines are proven so: whatever step the run was cut after, and whatever part
// of a write or copy reached the disk, the next start leaves the installation whole;
// and so does the start after it when that start is cut short at any of its own steps.
TEST_P(InterruptedPatch, NextStartFinishesOrUndoesIt)
{
    ASSERT_GT(changes.size(), 20u);
    for (std::size_t k = 0; k <= changes.size(); ++k) {
        for (Reached reached : {Reached::Whole, Reached::Half, Reached::Zeros}) {
            bool partial = k < changes.size() &&
                           (changes[k].kind == FileChange::Write || changes[k].kind == FileChange::Copy);
            if (reached != Reached::Whole && !partial)
                continue;
            SCOPED_TRACE("cut after " + std::to_string(k) + " changes, the next one reached: " +
                         std::to_string(static_cast<int>(reached)));
            const FolderModel cut = CutModel(k, reached);
            disk.Show(cut);
            RecordingFiles restart;
            ExpectEnded(Recover(restart));
            EXPECT_EQ(Recover().outcome,
                      FileExists(game.File(L"Patch.qv1")) || FileExists(game.File(L"Patch.qv2"))
                          ? Recovery::Stopped
                          : Recovery::NothingToDo);

            // A part-written file only ever needs removing: the next start is cut
            // short only after whole changes.
            const std::vector<FileChange> recovery = restart.Log();
            FolderModel restarted = cut;
            for (std::size_t j = 0; reached == Reached::Whole && j < recovery.size(); ++j) {
                SCOPED_TRACE("and the next start cut after " + std::to_string(j) + " changes");
                if (j > 0)
                    restarted.Apply(recovery[j - 1]);
                disk.Show(restarted);
                ExpectEnded(Recover());
            }
        }
    }
}

// The power gone at any step, losing every write not yet flushed; and the journal damaged
// in one byte or removed at that point: the archives' own bytes still decide.
TEST_P(InterruptedPatch, PowerCutOrSpoiledJournalStillEndsWhole)
{
    for (std::size_t k = 0; k <= changes.size(); ++k) {
        for (auto how : {JournalAfterCut::AsLeft, JournalAfterCut::Damaged, JournalAfterCut::Removed}) {
            SCOPED_TRACE("power cut after " + std::to_string(k) + " changes, journal " +
                         std::to_string(static_cast<int>(how)));
            CutAfter(k, Reached::Whole, true);
            if (how != JournalAfterCut::AsLeft && !Spoil(how))
                continue;
            const RecoveryResult result = Recover();
            ExpectEnded(result);
            // Once the journal is renamed it is on the disk with every file it governs:
            // a power cut after that never leaves anything for the player to move.
            const bool renamed = std::any_of(changes.begin(), changes.begin() + k, [](const FileChange& c) {
                return c.kind == FileChange::Move && IsFile(c.target, L"Patch.qv2");
            });
            if (how == JournalAfterCut::AsLeft && renamed) {
                EXPECT_NE(result.outcome, Recovery::Stopped) << testing::PrintToString(result.problem.fileName);
            }
        }
    }
}

// The recovery at the start finishes or undoes the interrupted patch, so that detection
// sees the installation as it then is.
TEST_P(InterruptedPatch, DetectionSeesTheRecoveredInstallation)
{
    const struct {
        const wchar_t* cutAfterReplacing;
        std::int32_t edition;
        TestGame::Archives archives;
    } cases[] = {{L"Arc00.dat", EditionNormal, TestGame::Archives::Old},
                 {L"Arc04.dat", EditionNormalPatched, TestGame::Archives::New}};
    UninstallEntry entry(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cutAfterReplacing));
        CutAfter(IndexOfReplace(c.cutAfterReplacing) + 1);
        EXPECT_NE(RecoverInstalledGame(LocateGame(), true).outcome, Recovery::NothingToDo);
        EXPECT_EQ(DetectGame().info.edition, c.edition);
        EXPECT_EQ(game.ArchivesNow(), c.archives);
        ExpectNoPatchFiles(dir);
    }
}

// The program started twice: the second copy starts while the first replaces the
// archives, and must take that for no interrupted patch.
class SecondCopyMidway : public ForwardingFiles {
public:
    SecondCopyMidway(const TestGame& game) : game_(game) {}
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        Status status = ForwardingFiles::Move(source, target, replace);
        if (IsFile(target, L"Patch.qv2")) {
            std::thread second([this] {
                recovery = RecoverInterruptedPatch(game_.Info().installDir, game_.Info().installDir).outcome;
                patch = ApplyPatch(game_.Info(), true);
            });
            second.join();
        }
        return status;
    }
    Recovery recovery = Recovery::NothingToDo;
    PatchResult patch;

private:
    const TestGame& game_;
};

TEST_P(InterruptedPatch, ASecondCopyLeavesAPatchUnderWayAlone)
{
    CutAfter(0);
    SecondCopyMidway files(game);
    EXPECT_EQ(ApplyPatchUsing(game.Info(), true, files, FindPayload).outcome, PatchOutcome::Applied);
    EXPECT_EQ(files.recovery, Recovery::Busy);
    EXPECT_EQ(files.patch.outcome, PatchOutcome::Failed);
    EXPECT_EQ(files.patch.failure, PatchFailure::AnotherCopy);
    EXPECT_EQ(game.ArchivesNow(), TestGame::Archives::New);
    ExpectNoPatchFiles(dir);
}

INSTANTIATE_TEST_SUITE_P(SavesRemovedOrKept, InterruptedPatch, testing::Bool());

} // namespace
