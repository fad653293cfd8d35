// What a start finds of an earlier patch, or of anyone else, under the patch's names:
// the archives end all old or all new, or nothing is changed and the file in the way is
// named; nothing of the player's is touched and no archive goes on a journal's word.
#include "host/HostHash.h"
#include "patch/Journal.h"
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Archives = TestGame::Archives;

// An unpatched normal edition with saves beside it, patched or interrupted as a case asks.
class PatchFilesLeft : public testing::Test {
public:
    // A patch stopped by the game after "Arc00.dat" went in, its undo refused too: the
    // journal, the copies and the remaining staged files stay.
    void Interrupt()
    {
        RefusingReplace gameRunning(L"Arc01.dat", true);
        ASSERT_TRUE(ApplyPatchUsing(game.Info(), false, gameRunning, FindPayload).archivesMixed);
        ASSERT_EQ(game.ArchivesNow(), Archives::Mixed);
    }
    void Patch() { ASSERT_EQ(ApplyPatch(game.Info(), false).outcome, PatchOutcome::Applied); }
    // The game folder as the fixture made it, for the next case of a table.
    void StartOver()
    {
        RemoveTree(temp.Path());
        ASSERT_TRUE(CreateDirectoryW(temp.Path().c_str(), nullptr));
        game.WriteAgain();
    }
    // A patched folder partly restored from a backup: "Arc04.dat" new, the others old, and
    // a staged file that could finish the job.
    void PartlyRestored()
    {
        Write(L"Arc04.dat", PayloadBytes(135));
        Write(L"Arc00.qvn", PayloadBytes(133));
    }

    // A verified journal, as anyone can write one: "no archive was there before".
    void PlantJournal(const wchar_t* name, Edition edition = EditionNormal, bool removeSaves = false)
    {
        JournalContents journal;
        journal.edition = edition;
        journal.removeSaves = removeSaves;
        const PatchPaths paths = PatchPathsIn(dir);
        DeleteFileW(File(name).c_str());
        ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
        if (std::wstring(name) == L"Patch.qv2") {
            ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
        }
    }

    // The journal a patch of this folder writes: the archives as they are now.
    void PlantTrueJournal(const wchar_t* name, bool completing = false)
    {
        JournalContents journal;
        journal.edition = EditionNormal;
        journal.completing = completing;
        ASSERT_TRUE(SaveFolderMark(dir, journal.saveFolder));
        const PatchPaths paths = PatchPathsIn(dir);
        for (int i = 0; i + 1 < kArchiveCount; ++i)
            ASSERT_FALSE(MeasureArchive(Files(), paths.archives[i].target, journal.archives[i]).Failed());
        journal.archives[kArchiveCount - 1].existed = true;
        ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
        if (std::wstring(name) == L"Patch.qv2") {
            ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
        }
    }

    // A journal whose checksum holds under another format mark, as a later version of the
    // program might write.
    void PlantJournalOfAnotherFormat()
    {
        PlantJournal(L"Patch.qv1");
        Bytes bytes = ReadFileBytes(File(L"Patch.qv1"));
        bytes[7] = 3;
        const std::size_t body = bytes.size() - 32;
        unsigned char checksum[32];
        ASSERT_TRUE(host::ComputeSha256(bytes.data(), body, checksum));
        std::copy(checksum, checksum + 32, bytes.begin() + static_cast<std::ptrdiff_t>(body));
        Write(L"Patch.qv1", bytes);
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
    TestGame game{temp.Path(), EditionNormal, kWithSaves};
    VLib3::VPath dir{temp.Path().c_str()};
};

TEST_F(PatchFilesLeft, EndAllOldOrAllNewOrNameTheFileInTheWay)
{
    const Bytes garbage = PatternBytes(153, 3);
    const struct {
        const char* name;
        std::function<void(PatchFilesLeft&)> make;
        Recovery outcome;
        const wchar_t* named;  // the file in the way, left as it was
        Archives archives;
        ArchivesEnd done;      // what the archives ended as
    } cases[] = {
        {"interrupted, journal whole", [](PatchFilesLeft& t) { t.Interrupt(); }, Recovery::Undone, nullptr, Archives::Old, ArchivesEnd::AllOld},
        {"interrupted, journal damaged in one byte",
         [](PatchFilesLeft& t) { t.Interrupt(); t.Damage(L"Patch.qv2"); }, Recovery::Stopped, L"Arc00.qvo", Archives::New, ArchivesEnd::AllNew},
        {"interrupted, journal zero-filled",
         [](PatchFilesLeft& t) { t.Interrupt(); t.Write(L"Patch.qv2", Bytes(153, 0)); }, Recovery::Stopped, L"Arc00.qvo",
         Archives::New, ArchivesEnd::AllNew},
        {"interrupted, journal gone",
         [](PatchFilesLeft& t) { t.Interrupt(); DeleteFileW(t.File(L"Patch.qv2").c_str()); }, Recovery::Stopped,
         L"Arc00.qvo", Archives::New, ArchivesEnd::AllNew},
        {"interrupted, a copy with other bytes than the journal gives",
         [&](PatchFilesLeft& t) { t.Interrupt(); t.Write(L"Arc00.qvo", garbage); }, Recovery::Stopped, L"Arc00.qvo",
         Archives::New, ArchivesEnd::AllNew},
        {"interrupted, a file named Arc04.qvo beside the journal (the patch never copies Arc04.dat)",
         [&](PatchFilesLeft& t) { t.Interrupt(); t.Write(L"Arc04.qvo", garbage); }, Recovery::Stopped, L"Arc04.qvo",
         Archives::Old, ArchivesEnd::AllOld},
        {"interrupted, a stray empty Patch.qv1 beside the journal",
         [](PatchFilesLeft& t) { t.Interrupt(); t.Write(L"Patch.qv1", {}); }, Recovery::Stopped, L"Patch.qv1",
         Archives::Old, ArchivesEnd::AllOld},
        {"garbage Patch.qv2", [&](PatchFilesLeft& t) { t.Write(L"Patch.qv2", garbage); }, Recovery::Stopped,
         L"Patch.qv2", Archives::Old, ArchivesEnd::Untouched},
        {"zero-filled Patch.qv1", [](PatchFilesLeft& t) { t.Write(L"Patch.qv1", Bytes(4096, 0)); }, Recovery::Stopped,
         L"Patch.qv1", Archives::Old, ArchivesEnd::Untouched},
        {"empty Patch.qv1", [](PatchFilesLeft& t) { t.Write(L"Patch.qv1", {}); }, Recovery::Stopped, L"Patch.qv1",
         Archives::Old, ArchivesEnd::Untouched},
        {"over-long journal",
         [](PatchFilesLeft& t) {
             t.PlantJournal(L"Patch.qv1");
             Bytes bytes = ReadFileBytes(t.File(L"Patch.qv1"));
             bytes.push_back(0);
             t.Write(L"Patch.qv1", bytes);
         },
         Recovery::Stopped, L"Patch.qv1", Archives::Old, ArchivesEnd::Untouched},
        {"a folder named Patch.qv2", [](PatchFilesLeft& t) { CreateDirectoryW(t.File(L"Patch.qv2").c_str(), nullptr); },
         Recovery::Stopped, L"Patch.qv2", Archives::Old, ArchivesEnd::Untouched},
        {"a stray staged file", [&](PatchFilesLeft& t) { t.Write(L"Arc04.qvn", garbage); }, Recovery::Stopped,
         L"Arc04.qvn", Archives::Old, ArchivesEnd::Untouched},
        {"a stray copy", [&](PatchFilesLeft& t) { t.Write(L"Arc00.qvo", garbage); }, Recovery::Stopped, L"Arc00.qvo",
         Archives::Old, ArchivesEnd::Untouched},
        {"a staged file that holds its payload", [](PatchFilesLeft& t) { t.Write(L"Arc04.qvn", PayloadBytes(135)); },
         Recovery::NothingToDo, nullptr, Archives::Old, ArchivesEnd::Untouched},
        // A journal that says no archive was there, beside archives that are: it proves nothing.
        {"both journal names, planted",
         [](PatchFilesLeft& t) {
             t.PlantJournal(L"Patch.qv1");
             CopyFileW(t.File(L"Patch.qv1").c_str(), t.File(L"Patch.qv2").c_str(), TRUE);
         },
         Recovery::Stopped, L"Patch.qv1", Archives::Old, ArchivesEnd::Untouched},
        // A journal proves a staged file only as a cut write leaves it, never other bytes.
        {"a planted journal and staged file on a patched game",
         [&](PatchFilesLeft& t) {
             t.Patch();
             t.PlantJournal(L"Patch.qv2");
             t.Write(L"Arc04.qvn", garbage);
         },
         Recovery::Stopped, L"Arc04.qvn", Archives::New, ArchivesEnd::AllNew},
        {"a planted journal and copies in the way on a patched game",
         [&](PatchFilesLeft& t) {
             t.Patch();
             t.Write(L"Arc00.qvo", garbage);
             t.Write(L"Arc01.qvo", garbage);
             t.PlantJournal(L"Patch.qv2");
         },
         Recovery::Stopped, L"Arc00.qvo", Archives::New, ArchivesEnd::AllNew},
        // The edition is what "Arc04.dat" holds; a journal of another one is no journal.
        {"Arc00.dat new and a journal of the bonus edition",
         [](PatchFilesLeft& t) {
             t.Write(L"Arc00.dat", PayloadBytes(133));
             t.PlantJournal(L"Patch.qv2", EditionBonus);
         },
         Recovery::Stopped, L"Patch.qv2", Archives::New, ArchivesEnd::AllNew},
        {"interrupted, its journal replaced by one of the bonus edition",
         [](PatchFilesLeft& t) {
             t.Interrupt();
             t.PlantJournal(L"Patch.qv2", EditionBonus);
         },
         Recovery::Stopped, L"Arc00.qvo", Archives::New, ArchivesEnd::AllNew},
        {"a patched game and a journal of the bonus edition",
         [](PatchFilesLeft& t) {
             t.Patch();
             t.PlantJournal(L"Patch.qv2", EditionBonus);
         },
         Recovery::Stopped, L"Patch.qv2", Archives::New, ArchivesEnd::Untouched},
        // "Arc04.dat" new: the rest is written, a staged file that holds its payload used.
        {"Arc04.dat new, the others old, Arc00.qvn holding its payload", [](PatchFilesLeft& t) { t.PartlyRestored(); },
         Recovery::Completed, nullptr, Archives::New, ArchivesEnd::AllNew},
        {"the same with a garbage Patch.qv1 beside",
         [&](PatchFilesLeft& t) {
             t.PartlyRestored();
             t.Write(L"Patch.qv1", garbage);
         },
         Recovery::Stopped, L"Patch.qv1", Archives::New, ArchivesEnd::AllNew},
        // A restored backup: the rest is written from the program's own payloads, never
        // taken for a patched game.
        {"Arc04.dat new, the others old, nothing beside", [](PatchFilesLeft& t) { t.Write(L"Arc04.dat", PayloadBytes(135)); },
         Recovery::Completed, nullptr, Archives::New, ArchivesEnd::AllNew},
        // A recovery's completion killed while it staged: its own journal proves the cut file.
        {"a completion's journal, Arc00.qvn whole, Arc01.qvn cut short",
         [](PatchFilesLeft& t) {
             t.Write(L"Arc04.dat", PayloadBytes(135));
             t.PlantTrueJournal(L"Patch.qv1", true);
             t.Write(L"Arc00.qvn", PayloadBytes(133));
             const Bytes payload = PayloadBytes(134);
             t.Write(L"Arc01.qvn", Bytes(payload.begin(), payload.begin() + payload.size() / 2));
         },
         Recovery::Completed, nullptr, Archives::New, ArchivesEnd::AllNew},
        // A completion's journal over archives that all hold their old bytes: no completion
        // of ours leaves that (it starts only where an archive is new), so it is named,
        // never failed on at every start.
        {"a completion's journal that agrees with old archives",
         [](PatchFilesLeft& t) { t.PlantTrueJournal(L"Patch.qv1", true); }, Recovery::Stopped, L"Patch.qv1",
         Archives::Old, ArchivesEnd::Untouched},
        // Only a file proven ours goes: a copy of the player's bytes beside a true journal stays.
        {"a true journal over old archives, a copy of other bytes",
         [&](PatchFilesLeft& t) {
             t.PlantTrueJournal(L"Patch.qv2");
             t.Write(L"Arc00.qvo", garbage);
         },
         Recovery::Stopped, L"Arc00.qvo", Archives::Old, ArchivesEnd::AllOld},
        // Never "undone" unless the disk shows it: the true copy and its journal stay.
        {"another edition's payload in Arc00.dat, beside its true copy and journal",
         [](PatchFilesLeft& t) {
             t.PlantTrueJournal(L"Patch.qv2");
             t.Write(L"Arc00.qvo", ReadFileBytes(t.File(L"Arc00.dat")));
             t.Write(L"Arc00.dat", PayloadBytes(129));
         },
         Recovery::Stopped, L"Arc00.qvo", Archives::Mixed, ArchivesEnd::Untouched},
        // Saves go only where the disk shows a patch stopped before their removal.
        {"a patched game and a journal asking to remove the saves, without its copies",
         [](PatchFilesLeft& t) {
             t.Patch();
             t.PlantJournal(L"Patch.qv2", EditionNormal, true);
         },
         Recovery::Completed, nullptr, Archives::New, ArchivesEnd::AllNew},
        // An archive is new by its bytes, not by its size.
        {"Arc00.dat of its payload's size with other bytes, a garbage Patch.qv1",
         [&](PatchFilesLeft& t) {
             t.Write(L"Arc00.dat", PatternBytes(PayloadBytes(133).size(), 11));
             t.Write(L"Patch.qv1", garbage);
         },
         Recovery::Stopped, L"Patch.qv1", Archives::Mixed, ArchivesEnd::Untouched},
        {"a journal of another format, its checksum whole",
         [](PatchFilesLeft& t) { t.PlantJournalOfAnotherFormat(); }, Recovery::Stopped, L"Patch.qv1", Archives::Old,
         ArchivesEnd::Untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        c.make(*this);
        const Snapshot before = FolderSnapshot(temp.Path());

        const RecoveryResult result = RecoverInterruptedPatch(dir, dir);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(game.ArchivesNow(), c.archives);
        EXPECT_EQ(result.archives, c.done);
        // The player's saves stay: no journal here asked for their removal.
        for (const auto* names : {&SampleSaveNames(), &KeptFileNames()})
            for (const std::wstring& name : *names)
                EXPECT_TRUE(FileExists(File(name.c_str()))) << "removed: " << testing::PrintToString(name);
        if (c.named) {
            EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay);
            EXPECT_STREQ(result.problem.fileName, c.named);
            const auto was = before.find(c.named);
            if (was != before.end()) {
                EXPECT_TRUE(ReadFileBytes(File(c.named)) == was->second) << "the file in the way was changed";
            } else {
                EXPECT_TRUE(GetFileAttributesW(File(c.named).c_str()) != INVALID_FILE_ATTRIBUTES);
            }
            // Nothing changed when nothing was done to the archives: stopped before any step.
            if (result.archives == ArchivesEnd::Untouched || result.archives == ArchivesEnd::Mixed) {
                EXPECT_TRUE(FolderSnapshot(temp.Path()) == before);
            }
        } else {
            ExpectNoPatchFiles(temp.Path());
            // Once ended, the next start finds nothing.
            EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::NothingToDo);
        }
        RemoveDirectoryW(File(L"Patch.qv2").c_str());
    }
}

// Every file in the way is named at once, so that the player moves them once, not one
// per run: a damaged journal leaves its copies unproven too, and a file in the lock's
// place is named with everything else.
TEST_F(PatchFilesLeft, EveryFileInTheWayIsNamedAtOnce)
{
    const Bytes garbage = PatternBytes(153, 3);
    const struct {
        const char* name;
        std::function<void(PatchFilesLeft&)> make;
        std::vector<std::wstring> named;
        Archives archives;
    } cases[] = {
        {"a damaged journal",
         [](PatchFilesLeft& t) {
             t.Interrupt();
             t.Damage(L"Patch.qv2");
         },
         {L"Arc00.qvo", L"Arc01.qvo", L"Patch.qv2"}, Archives::New},
        {"the lock's name taken, a junk staged file and journal",
         [&](PatchFilesLeft& t) {
             t.Write(L"Patch.qvl", garbage);
             t.Write(L"Arc00.qvn", garbage);
             t.Write(L"Patch.qv2", garbage);
         },
         {L"Patch.qvl", L"Arc00.qvn", L"Patch.qv2"}, Archives::Old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        c.make(*this);
        const RecoveryResult result = RecoverInterruptedPatch(dir, dir);
        std::vector<std::wstring> named;
        for (const wchar_t* name : result.inTheWay)
            if (name)
                named.push_back(name);
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(game.ArchivesNow(), c.archives);
        for (const std::wstring& name : named)
            ASSERT_TRUE(DeleteFileW(File(name.c_str()).c_str()));
        EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::NothingToDo);
    }
}

// A patch or recovery running in another process holds the lock file: the next copy
// says so and changes nothing, and the lock is gone with its holder.
TEST_F(PatchFilesLeft, LockHeldByAnotherProcessIsAnotherCopyRunning)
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
    ExpectNoPatchFiles(temp.Path());
}

// An empty lock a power cut left is taken over; a file of its name with bytes in it is
// nobody's lock and stays.
TEST_F(PatchFilesLeft, LockFileLeftByAPowerCut)
{
    Interrupt();
    WriteFileBytes(File(L"Patch.qvl"), {});
    EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, Recovery::Undone);
    ExpectNoPatchFiles(temp.Path());

    Interrupt();
    WriteFileBytes(File(L"Patch.qvl"), PatternBytes(10, 1));
    const RecoveryResult result = RecoverInterruptedPatch(dir, dir);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_STREQ(result.problem.fileName, L"Patch.qvl");
    EXPECT_TRUE(ReadFileBytes(File(L"Patch.qvl")) == PatternBytes(10, 1));
}

// Where Windows says who owns a file, a journal or copy that another account made is not
// the patch's, whatever its bytes: the undo does not trust it and names it. Once through
// a layer that says "another account", once on a file given to another Unix user, which
// Wine reports as owned by another account.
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

TEST_F(PatchFilesLeft, JournalOrCopyOfAnotherAccountIsNotThePatchs)
{
    const struct {
        const wchar_t* inTheWay;
        const wchar_t* named;
    } cases[] = {
        {L"Patch.qv2", L"Arc00.qvo"},  // no journal to undo by: the copies prove nothing
        {L"Arc00.qvo", L"Arc00.qvo"},  // the copy the undo would put back over "Arc00.dat"
    };
    for (const auto& c : cases) {
        for (bool reallyGiven : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(c.inTheWay)) + (reallyGiven ? " given away" : " layer"));
            StartOver();
            Interrupt();
            const Bytes inTheWayBytes = ReadFileBytes(File(c.inTheWay));

            OwnedByAnotherAccount layer(c.inTheWay);
            if (reallyGiven && !GiveToAnotherAccount(File(c.inTheWay)))
                GTEST_SKIP() << "no other account to give a file to here";
            FileLayer& files = reallyGiven ? Files() : static_cast<FileLayer&>(layer);
            const RecoveryResult result = RecoverInterruptedPatch(dir, dir, files);
            EXPECT_EQ(result.outcome, Recovery::Stopped);
            EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay);
            EXPECT_STREQ(result.problem.fileName, c.named);
            // Never a mix: completed from the program's own payloads instead.
            EXPECT_EQ(game.ArchivesNow(), Archives::New);
            EXPECT_TRUE(ReadFileBytes(File(c.inTheWay)) == inTheWayBytes);
        }
    }
}

// A move that goes through and still reports a failure, as a rename whose flush fails.
class FailingAfterMove : public ForwardingFiles {
public:
    explicit FailingAfterMove(const wchar_t* archive) : archive_(archive) {}
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        const Status status = ForwardingFiles::Move(source, target, replace);
        return status == Status::Ok && IsFile(target, archive_) ? Status::Other : status;
    }

private:
    const wchar_t* archive_;
};

// A step that fails may have changed the archives all the same: the result says what
// they show, so that no code or message claims that nothing changed.
TEST_F(PatchFilesLeft, AFailedStepSaysWhatTheArchivesShow)
{
    const struct {
        const char* name;
        void (PatchFilesLeft::*make)();
        const wchar_t* failsAfter;
        Archives archives;
        ArchivesEnd said;
    } cases[] = {
        {"an undo, its last put-back", &PatchFilesLeft::Interrupt, L"Arc00.dat", Archives::Old, ArchivesEnd::AllOld},
        {"a completion, its first replace", &PatchFilesLeft::PartlyRestored, L"Arc00.dat", Archives::Mixed,
         ArchivesEnd::Mixed},
        {"a completion, its last replace", &PatchFilesLeft::PartlyRestored, L"Arc01.dat", Archives::New,
         ArchivesEnd::AllNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        (this->*c.make)();
        FailingAfterMove files(c.failsAfter);
        const RecoveryResult result = RecoverInterruptedPatch(dir, dir, files);
        EXPECT_EQ(result.outcome, Recovery::Stopped);
        EXPECT_EQ(game.ArchivesNow(), c.archives);
        EXPECT_EQ(result.archives, c.said);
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
    if (!GiveToAnotherAccount(file))
        GTEST_SKIP() << "no other account to give a file to here";
    EXPECT_FALSE(Files().OwnedByUserOrAdministrators(file.c_str()));
}

} // namespace
