// What a start finds of an earlier patch, or of anyone else, under the patch's names:
// the archives end all old or all new, or nothing is changed and the file in the way is
// named; nothing of the player's is touched and no archive goes on a record's word.
#include "patch/Journal.h"
#include "patch/PatchRecovery.h"
#include "patch/PatchRun.h"
#include "tests/patch/PatchTestSupport.h"
#include "tests/patch/TestFileLayers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Archives = GameFiles::Archives;

// An unpatched normal edition with saves beside it, patched or interrupted as a case asks.
class Leftovers : public testing::Test {
public:
    void SetUp() override { GameFiles::WriteSaves(temp.Path()); }

    // A patch stopped by the game after "Arc00.dat" went in, its undo refused too: the
    // record, the copies and the remaining staged files stay.
    void Interrupt()
    {
        RefusingReplace gameRunning(L"Arc01.dat", true);
        ASSERT_TRUE(ApplyPatchUsing(game.Info(), false, gameRunning, FindPayload).changed);
        ASSERT_EQ(game.ArchivesNow(), Archives::Mixed);
    }
    void Patch() { ASSERT_EQ(ApplyPatch(game.Info(), false).outcome, PatchOutcome::Applied); }

    // A verified record, as anyone can write one: "no archive was there before".
    void PlantRecord(const wchar_t* name)
    {
        JournalRecord record;
        record.edition = EditionNormal;
        const PatchPaths paths = PatchPathsIn(dir);
        ASSERT_FALSE(WriteJournal(Files(), paths, record).Failed());
        if (std::wstring(name) == L"Patch.qv2") {
            ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
        }
    }

    std::wstring File(const wchar_t* name) { return game.File(name); }
    void Write(const wchar_t* name, const Bytes& bytes) { WriteFileBytes(File(name), bytes); }
    void Damage(const wchar_t* name)
    {
        Bytes bytes = ReadFileBytes(File(name));
        bytes[bytes.size() / 3] ^= 0x01;
        Write(name, bytes);
    }

    TempFolder temp;
    GameFiles game{temp.Path(), EditionNormal};
    VLib3::VPath dir{temp.Path().c_str()};
};

TEST_F(Leftovers, EndAllOldOrAllNewOrNameTheFileInTheWay)
{
    const Bytes garbage = PatternBytes(153, 3);
    const struct {
        const char* name;
        std::function<void(Leftovers&)> make;
        Recovery outcome;
        const wchar_t* named;  // the file in the way, left as it was
        Archives archives;
    } cases[] = {
        {"interrupted, record whole", [](Leftovers& t) { t.Interrupt(); }, Recovery::Undone, nullptr, Archives::Old},
        {"interrupted, record damaged in one byte",
         [](Leftovers& t) { t.Interrupt(); t.Damage(L"Patch.qv2"); }, Recovery::Blocked, L"Arc00.qvo", Archives::New},
        {"interrupted, record zero-filled",
         [](Leftovers& t) { t.Interrupt(); t.Write(L"Patch.qv2", Bytes(153, 0)); }, Recovery::Blocked, L"Arc00.qvo",
         Archives::New},
        {"interrupted, record gone",
         [](Leftovers& t) { t.Interrupt(); DeleteFileW(t.File(L"Patch.qv2").c_str()); }, Recovery::Blocked,
         L"Arc00.qvo", Archives::New},
        {"interrupted, a copy with other bytes than the record gives",
         [&](Leftovers& t) { t.Interrupt(); t.Write(L"Arc00.qvo", garbage); }, Recovery::Blocked, L"Arc00.qvo",
         Archives::New},
        {"interrupted, a file named Arc04.qvo beside the record (the patch never copies Arc04.dat)",
         [&](Leftovers& t) { t.Interrupt(); t.Write(L"Arc04.qvo", garbage); }, Recovery::Blocked, L"Arc04.qvo",
         Archives::Old},
        {"interrupted, a stray empty Patch.qv1 beside the record",
         [](Leftovers& t) { t.Interrupt(); t.Write(L"Patch.qv1", {}); }, Recovery::Blocked, L"Patch.qv1",
         Archives::Old},
        {"garbage Patch.qv2", [&](Leftovers& t) { t.Write(L"Patch.qv2", garbage); }, Recovery::Blocked,
         L"Patch.qv2", Archives::Old},
        {"zero-filled Patch.qv1", [](Leftovers& t) { t.Write(L"Patch.qv1", Bytes(4096, 0)); }, Recovery::Blocked,
         L"Patch.qv1", Archives::Old},
        {"empty Patch.qv1", [](Leftovers& t) { t.Write(L"Patch.qv1", {}); }, Recovery::Blocked, L"Patch.qv1",
         Archives::Old},
        {"over-long record",
         [](Leftovers& t) {
             t.PlantRecord(L"Patch.qv1");
             Bytes bytes = ReadFileBytes(t.File(L"Patch.qv1"));
             bytes.push_back(0);
             t.Write(L"Patch.qv1", bytes);
         },
         Recovery::Blocked, L"Patch.qv1", Archives::Old},
        {"a folder named Patch.qv2", [](Leftovers& t) { CreateDirectoryW(t.File(L"Patch.qv2").c_str(), nullptr); },
         Recovery::Blocked, L"Patch.qv2", Archives::Old},
        {"a stray staged file", [&](Leftovers& t) { t.Write(L"Arc04.qvn", garbage); }, Recovery::Blocked,
         L"Arc04.qvn", Archives::Old},
        {"a stray copy", [&](Leftovers& t) { t.Write(L"Arc00.qvo", garbage); }, Recovery::Blocked, L"Arc00.qvo",
         Archives::Old},
        {"a staged file that holds its payload", [](Leftovers& t) { t.Write(L"Arc04.qvn", PayloadBytes(135)); },
         Recovery::NothingToDo, nullptr, Archives::Old},
        {"both record names",
         [](Leftovers& t) {
             t.PlantRecord(L"Patch.qv1");
             CopyFileW(t.File(L"Patch.qv1").c_str(), t.File(L"Patch.qv2").c_str(), TRUE);
         },
         Recovery::Undone, nullptr, Archives::Old},
        {"a planted record and staged file on a patched game",
         [&](Leftovers& t) {
             t.Patch();
             t.PlantRecord(L"Patch.qv2");
             t.Write(L"Arc04.qvn", garbage);
         },
         Recovery::Completed, nullptr, Archives::New},
        {"a planted record and foreign copies on a patched game",
         [&](Leftovers& t) {
             t.Patch();
             t.Write(L"Arc00.qvo", garbage);
             t.Write(L"Arc01.qvo", garbage);
             t.PlantRecord(L"Patch.qv2");
         },
         Recovery::Blocked, L"Arc00.qvo", Archives::New},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(temp.Path());
        ASSERT_TRUE(CreateDirectoryW(temp.Path().c_str(), nullptr));
        game = GameFiles(temp.Path(), EditionNormal);
        GameFiles::WriteSaves(temp.Path());
        c.make(*this);
        const Snapshot before = FolderSnapshot(temp.Path());

        const RecoveryResult result = RecoverInterruptedPatch(dir, dir);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(game.ArchivesNow(), c.archives);
        EXPECT_FALSE(result.problem.changed);
        // The player's saves stay: no record here asked for their removal.
        for (const auto* names : {&SampleSaveNames(), &KeptFileNames()})
            for (const std::wstring& name : *names)
                EXPECT_TRUE(FileExists(File(name.c_str()))) << "removed: " << testing::PrintToString(name);
        if (c.named) {
            EXPECT_EQ(result.problem.failure, PatchFailure::NotOurs);
            EXPECT_STREQ(result.problem.fileName, c.named);
            const auto was = before.find(c.named);
            if (was != before.end()) {
                EXPECT_TRUE(ReadFileBytes(File(c.named)) == was->second) << "the file in the way was changed";
            } else {
                EXPECT_TRUE(GetFileAttributesW(File(c.named).c_str()) != INVALID_FILE_ATTRIBUTES);
            }
            // Nothing changed when the archives were left as they were.
            if (c.archives == Archives::Old && result.archives == Recovery::NothingToDo) {
                EXPECT_TRUE(FolderSnapshot(temp.Path()) == before);
            }
        } else {
            ExpectNoLeftovers(temp.Path());
            // Once ended, the next start finds nothing.
            EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::NothingToDo);
        }
        RemoveDirectoryW(File(L"Patch.qv2").c_str());
    }
}

// A patch or recovery running in another process holds the lock file: the next copy
// says so and changes nothing, and the lock is gone with its holder.
TEST_F(Leftovers, LockHeldByAnotherProcessIsAnotherCopyRunning)
{
    Interrupt();
    const Snapshot before = FolderSnapshot(temp.Path());
    {
        WriteFileBytes(File(L"Patch.qvl"), {});
        FileHolder other(File(L"Patch.qvl"));
        ASSERT_TRUE(other.Holding());
        EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::Busy);
        const PatchResult patch = ApplyPatch(game.Info(), false);
        EXPECT_EQ(patch.failure, PatchFailure::AnotherCopy);
    }
    DeleteFileW(File(L"Patch.qvl").c_str());
    EXPECT_TRUE(FolderSnapshot(temp.Path()) == before);
    EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::Undone);
    ExpectNoLeftovers(temp.Path());
}

// An empty lock a power cut left is taken over; a file of its name with bytes in it is
// nobody's lock and stays.
TEST_F(Leftovers, LockFileLeftByAPowerCut)
{
    Interrupt();
    WriteFileBytes(File(L"Patch.qvl"), {});
    EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::Undone);
    ExpectNoLeftovers(temp.Path());

    Interrupt();
    WriteFileBytes(File(L"Patch.qvl"), PatternBytes(10, 1));
    const RecoveryResult result = RecoverInterruptedPatch(dir, dir);
    EXPECT_EQ(result.outcome, Recovery::Blocked);
    EXPECT_STREQ(result.problem.fileName, L"Patch.qvl");
    EXPECT_TRUE(ReadFileBytes(File(L"Patch.qvl")) == PatternBytes(10, 1));
}

// Where Windows says who owns a file, a record or copy that another account made is not
// the patch's, whatever its bytes: the undo does not trust it and names it. Wine reports
// every file as the user's, so a layer says "another account" here.
class OwnedByAnotherAccount : public ForwardingFiles {
public:
    explicit OwnedByAnotherAccount(const wchar_t* name) : name_(name) {}
    bool OwnedByUserOrAdministrators(const wchar_t* path) override
    {
        return !IsFile(path, name_) && ForwardingFiles::OwnedByUserOrAdministrators(path);
    }

private:
    const wchar_t* name_;
};

TEST_F(Leftovers, RecordOrCopyOfAnotherAccountIsNotThePatchs)
{
    const struct {
        const wchar_t* foreign;
        const wchar_t* named;
    } cases[] = {
        {L"Patch.qv2", L"Arc00.qvo"},  // no record to undo by: the copies prove nothing
        {L"Arc00.qvo", L"Arc00.qvo"},  // the copy the undo would put back over "Arc00.dat"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.foreign)));
        RemoveTree(temp.Path());
        ASSERT_TRUE(CreateDirectoryW(temp.Path().c_str(), nullptr));
        game = GameFiles(temp.Path(), EditionNormal);
        Interrupt();
        const Bytes foreignBytes = ReadFileBytes(File(c.foreign));

        OwnedByAnotherAccount files(c.foreign);
        const RecoveryResult result = RecoverInterruptedPatch(dir, dir, files);
        EXPECT_EQ(result.outcome, Recovery::Blocked);
        EXPECT_EQ(result.problem.failure, PatchFailure::NotOurs);
        EXPECT_STREQ(result.problem.fileName, c.named);
        // Never a mix: completed from the program's own payloads instead.
        EXPECT_EQ(game.ArchivesNow(), Archives::New);
        EXPECT_TRUE(ReadFileBytes(File(c.foreign)) == foreignBytes);
    }
}

// The real check on a file this account just made: the user's (or, elevated, the
// Administrators'), as on Windows; where the volume cannot say, the answer is yes.
TEST(FileOwner, AFileThisAccountMadeIsItsOwn)
{
    TempFolder temp;
    const std::wstring file = temp.Path() + L"\\mine.qv";
    WriteFileBytes(file, PatternBytes(10, 1));
    EXPECT_TRUE(Files().OwnedByUserOrAdministrators(file.c_str()));
    EXPECT_TRUE(Files().OwnedByUserOrAdministrators((temp.Path() + L"\\missing.qv").c_str()));
}

} // namespace
