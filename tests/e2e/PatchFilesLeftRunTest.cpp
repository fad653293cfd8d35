// Update.exe started over what an interrupted patch, or anyone else, left in the install
// folder: the dialog's message and the /S code, and the files afterwards.
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/ExitCode.h"
#include "patch/ArchiveSteps.h"
#include "patch/Journal.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <map>

namespace {

class PatchFilesLeftRunTest : public InstallationTest {
protected:
    // A normal-edition patch by the engine, with the payloads of the program under test,
    // killed just after the first `replaced` archives went in: the journal, the copies and
    // the staged files remain, as the program leaves them.
    void Interrupt(const TestGame& game, int replaced, bool removeSaves)
    {
        int replaces = 0;
        RecordingFiles killed([&](const FileChange& change) {
            return change.kind == FileChange::MoveReplacing && HasExtension(change.path, L".qvn") &&
                   ++replaces == replaced;
        });
        Patch(game, removeSaves, killed);
        ASSERT_TRUE(killed.Stopped());
        ASSERT_TRUE(FileExists(game.File(L"Patch.qv2")));
    }

    // The same patch through `files`, with the payloads of the program under test.
    static PatchResult Patch(const TestGame& game, bool removeSaves, FileLayer& files)
    {
        std::map<std::uint16_t, Bytes> payloads;
        const auto programPayload = [&](std::uint16_t id) {
            Bytes& bytes = payloads[id];
            bytes = ProgramPayload(id);
            return Payload{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
        };
        return ApplyPatchUsing(game.Info(), removeSaves, files, programPayload);
    }

    static DWORD RunQuietly(const std::wstring& arguments)
    {
        UpdateRun run(UpdateExe(), arguments);
        EXPECT_TRUE(run.Started());
        ExpectEndsQuietly(run);
        return run.ExitCode();
    }

    // A journal that verifies, of the archives as they are now.
    static JournalContents JournalOfTheArchives(const TestGame& game)
    {
        const PatchPaths paths = PatchPathsIn(VLib3::VPath(game.Dir().c_str()));
        JournalContents journal;
        journal.edition = EditionNormal;
        EXPECT_TRUE(SaveFolderMark(VLib3::VPath(game.SaveDir().c_str()), journal.saveFolder));
        for (int i = 0; i < kArchiveCount; ++i)
            EXPECT_FALSE(MeasureArchive(Files(), paths.archives[i].target, journal.archives[i]).Failed());
        return journal;
    }

    // The journal as "Patch.qv1", or moved on to "Patch.qv2".
    static void PlantJournal(const TestGame& game, const JournalContents& journal, bool replacing)
    {
        const PatchPaths paths = PatchPathsIn(VLib3::VPath(game.Dir().c_str()));
        ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
        if (replacing) {
            ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
        }
    }

    // Every archive holds the program's payload of the normal edition.
    static bool AllNew(const TestGame& game)
    {
        const WORD ids[kArchiveCount] = {133, 134, 135};
        for (int i = 0; i < kArchiveCount; ++i)
            if (ReadFileBytes(game.File(kArchiveNames[i])) != ProgramPayload(ids[i]))
                return false;
        return true;
    }

    // Whether a line of the log is the step on a file whose path ends as given.
    static bool LogHasLine(const std::string& text, const std::string& step, const std::string& end)
    {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t next = text.find("\r\n", at);
            next = next == std::string::npos ? text.size() : next;
            const std::string line = text.substr(at, next - at);
            if (line.find(" ms  " + step) != std::string::npos && line.size() >= end.size() &&
                line.compare(line.size() - end.size(), end.size(), end) == 0)
                return true;
            at = next + 2;
        }
        return false;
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
    // CompletingJournal: a completion's own journal that agrees with archives all old,
    // which no completion leaves. CopyPast4GiB: a journal giving Arc00.dat's old size as
    // 4 GiB - 1 and a sparse Arc00.qvo of 5 GiB, which no read goes through.
    // CutJournalZeros, CutJournalHalf: Arc04.dat new, the others old, and a Patch.qv1
    // that a power cut left as zeros or half written.
    enum Interruption {
        Replaced1,
        Replaced1JournalDamaged,
        Committed,
        GarbageJournal,
        StrayStaged,
        LockHeld,
        CompletingJournal,
        CopyPast4GiB,
        CutJournalZeros,
        CutJournalHalf,
    };
    const struct {
        const char* name;
        Interruption interruption;
        bool removeSaves;
        ExitCode code;
        unsigned arc04Size;  // afterwards
        bool savesKept;
        std::vector<std::wstring> left;  // of the patch's names, for the player to move
        const wchar_t* run = L"/S";
        bool ownJournal = false;  // the log shows the run's own journal of its completion made and removed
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
        // Named, never failed on at every start.
        {"a completion's journal over old archives", CompletingJournal, false, ExitPatchFileInTheWay, kNormalSize,
         true, {L"Patch.qv1"}},
        {"a copy past 4 GiB", CopyPast4GiB, false, ExitPatchFileInTheWay, kNormalSize, true,
         {L"Arc00.qvo", L"Patch.qv2"}},
        // Completed, the completion's own journal under the other name, and the cut file,
        // which nothing proves ours, named.
        {"Patch.qv1 of zeros, Arc04.dat new", CutJournalZeros, false, ExitPatchFileInTheWay, kNormalPatchedSize,
         true, {L"Patch.qv1"}, L"/S", true},
        {"Patch.qv1 half written, Arc04.dat new", CutJournalHalf, false, ExitPatchFileInTheWay, kNormalPatchedSize,
         true, {L"Patch.qv1"}, L"/S", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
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
        case CompletingJournal: {
            JournalContents journal = JournalOfTheArchives(game);
            journal.completing = true;
            PlantJournal(game, journal, false);
            break;
        }
        case CopyPast4GiB: {
            JournalContents journal = JournalOfTheArchives(game);
            journal.archives[0].size = 0xFFFFFFFFu;
            PlantJournal(game, journal, true);
            MakeFileOfSize(game.File(L"Arc00.qvo"), 5ull << 30);
            break;
        }
        case CutJournalZeros:
        case CutJournalHalf: {
            PlantJournal(game, JournalOfTheArchives(game), false);
            const Bytes journal = ReadFileBytes(game.File(L"Patch.qv1"));
            WriteFileBytes(game.File(L"Patch.qv1"), c.interruption == CutJournalZeros
                                                       ? Bytes(journal.size())
                                                       : Bytes(journal.begin(), journal.begin() + journal.size() / 2));
            WriteFileBytes(game.File(L"Arc04.dat"), ProgramPayload(135));
            break;
        }
        }
        const std::wstring log = Join(folder_, L"run.log");
        DeleteFileW(log.c_str());
        EXPECT_EQ(RunQuietly(std::wstring(c.run) + L" /LOG=\"" + log + L"\""), static_cast<DWORD>(c.code));
        if (c.ownJournal) {
            const Bytes bytes = ReadFileBytes(log);
            const std::string text(bytes.begin(), bytes.end());
            for (const char* step : {"create ", "remove "})
                EXPECT_TRUE(LogHasLine(text, step, "\\Quorvint\\Patch.qv2: ok"))
                    << step << "Patch.qv2 not in\n" << text;
        }
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), c.arc04Size);
        EXPECT_TRUE(c.arc04Size == kNormalSize ? game.ArchivesNow() == TestGame::Archives::Old : AllNew(game));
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

// The running game, a virus scanner or a backup program holding a file of an
// interrupted patch, unshared: the start says that it is held and changes nothing (the
// patch's own files are not named as files to move away); once it is let go, the next
// start undoes the patch as it would have.
TEST_F(PatchFilesLeftRunTest, AHeldFileOfAnInterruptedPatchIsToldAsHeld)
{
    for (const wchar_t* held : {L"Arc01.dat", L"Arc04.dat", L"Arc00.qvo", L"Patch.qv2"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(held)));
        TestGame game(gameDir_, EditionNormal, kInstalled);
        Interrupt(game, 1, true);
        const std::vector<std::wstring> left = PatchFilesIn(game.Dir());
        const HANDLE holder =
            CreateFileW(Join(game.Dir(), held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), static_cast<DWORD>(ExitPatchIncomplete));
        CloseHandle(holder);
        EXPECT_EQ(PatchFilesIn(game.Dir()), left);
        EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), static_cast<long long>(ProgramPayload(133).size()));
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalSize);
        ExpectSaves(game, true);

        EXPECT_EQ(RunQuietly(L"/S"), static_cast<DWORD>(ExitInterruptedUndone));
        EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), kOldArc00Size);
        EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
    }
}

// The game reading an archive, sharing it for reading only: the start reads it and ends
// the interrupted patch, and meets the archive only when it replaces it, after other
// archives have changed. The code says that something changed (25), never a code that says
// nothing did; once the game is closed, the next start ends the patch.
TEST_F(PatchFilesLeftRunTest, AnArchiveTheGameReadsStopsAnEndUnderWay)
{
    const struct {
        const char* name;
        int replaced;  // before the kill
        bool lastNew;  // Arc04.dat new too: the start completes
        const wchar_t* read;
        ExitCode next;
    } cases[] = {
        {"undoing, Arc00.dat read", 2, false, L"Arc00.dat", ExitInterruptedUndone},
        {"completing, Arc01.dat read", 1, true, L"Arc01.dat", ExitInterruptedCompleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        Interrupt(game, c.replaced, false);
        if (c.lastNew)
            WriteFileBytes(game.File(L"Arc04.dat"), ProgramPayload(135));
        const HANDLE reading = CreateFileW(game.File(c.read).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reading, INVALID_HANDLE_VALUE);
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), static_cast<DWORD>(ExitPatchIncomplete));
        CloseHandle(reading);
        EXPECT_TRUE(game.ArchivesNow() == TestGame::Archives::Mixed && !AllNew(game));
        ExpectSaves(game, true);

        EXPECT_EQ(RunQuietly(L"/S"), static_cast<DWORD>(c.next));
        EXPECT_TRUE(c.next == ExitInterruptedUndone ? game.ArchivesNow() == TestGame::Archives::Old : AllNew(game));
        EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
        ExpectSaves(game, true);
    }
}

// A patch that removes the saves and does not get to its end: the power cut after the
// archives and some of the saves, or its copies held by an antivirus so that its journal
// stays. The player then plays: saves a new game in a slot whose save went, saves one
// more, overwrites another. The next start ends that patch and removes only the saves it
// found before it began, with the bytes they had: what the player wrote since stays.
TEST_F(PatchFilesLeftRunTest, TheSavesThePlayerWroteSinceAnInterruptedPatchStay)
{
    // Refuses to remove the copies, as an antivirus that holds them.
    class CopiesHeld : public ForwardingFiles {
    public:
        Status Remove(const wchar_t* path) override
        {
            return HasExtension(path, L".qvo") ? Status::InUse : ForwardingFiles::Remove(path);
        }
    };
    const struct {
        const char* name;
        bool powerCut;  // else the copies held
    } cases[] = {{"power cut after two saves", true}, {"the copies held at the end", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        if (c.powerCut) {
            int removals = 0;
            RecordingFiles killed([&](const FileChange& change) {
                return change.kind == FileChange::Remove && HasExtension(change.path, L".dat") && ++removals == 2;
            });
            Patch(game, true, killed);
            ASSERT_TRUE(killed.Stopped());
        } else {
            CopiesHeld held;
            EXPECT_EQ(Patch(game, true, held).outcome, PatchOutcome::Applied);
        }
        ASSERT_TRUE(FileExists(game.File(L"Patch.qv2")));
        ASSERT_FALSE(FileExists(Join(game.SaveDir(), L"save00.dat")));
        // The player's play since.
        const Bytes played = PatternBytes(128, 77);
        WriteFileBytes(Join(game.SaveDir(), L"save00.dat"), played);
        WriteFileBytes(Join(game.SaveDir(), L"save05.dat"), played);
        if (c.powerCut)
            WriteFileBytes(Join(game.SaveDir(), L"save42.dat"), played);

        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), static_cast<DWORD>(ExitInterruptedCompleted));
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
        EXPECT_TRUE(PatchFilesIn(game.Dir()).empty());
        for (const std::wstring& name : SampleSaveNames()) {
            const bool wrote = name == L"save00.dat" || (c.powerCut && name == L"save42.dat");
            EXPECT_EQ(FileExists(Join(game.SaveDir(), name)), wrote) << testing::PrintToString(name);
        }
        for (const wchar_t* name : {L"save00.dat", L"save05.dat"}) {
            const std::wstring path = Join(game.SaveDir(), name);
            EXPECT_TRUE(FileExists(path) && ReadFileBytes(path) == played) << testing::PrintToString(path);
        }
        for (const std::wstring& name : KeptFileNames())
            EXPECT_TRUE(FileExists(Join(game.SaveDir(), name))) << testing::PrintToString(name);
        DeleteFileW(Join(game.SaveDir(), L"save05.dat").c_str());
    }
}

// A save that is a link into a folder whose name differs from the save folder's only in
// case, as Wine and Proton players on a disk that tells case apart may have: the
// game's "Quorvint" and "quorvint" beside it. Neither the link nor its target goes.
TEST_F(PatchFilesLeftRunTest, ASaveLinkedIntoAFolderSpeltInAnotherCaseStays)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    ASSERT_EQ(game.SaveDir(), gameDir_);
    const std::wstring other = Join(folder_, L"quorvint");
    MakeFolderOfItsCase(other);
    const std::wstring link = Join(game.SaveDir(), L"save07.dat");
    const std::wstring target = Join(other, L"save07.dat");
    const Bytes bytes = ReadFileBytes(link);
    WriteFileBytes(target, bytes);
    ASSERT_TRUE(DeleteFileW(link.c_str()));
    MakeSymbolicLink(link, target);

    EXPECT_EQ(RunQuietly(L"/S /RemoveSaves"), static_cast<DWORD>(ExitPatched));
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    ASSERT_TRUE(FileExists(target)) << "removed through the link";
    EXPECT_EQ(ReadFileBytes(target), bytes);
    EXPECT_TRUE(FileExists(link));
    EXPECT_FALSE(FileExists(Join(game.SaveDir(), L"save00.dat")));
    RemoveSymbolicLink(link);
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
        TestGame game(gameDir_, EditionNormal, kInstalled);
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

// Whether something is there under that name, as a creation finds it: what a link to
// nothing answers to under Wine, where no look or listing finds one.
bool NameTaken(const std::wstring& path)
{
    const HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Links to nothing under names the patch makes: the first run names all of them, with a
// stray file of the patch's beside them, in the one message of the dialog and in the /S
// code and log, and changes nothing, the links included. Wine neither lists nor opens such
// a link: where nothing of the patch's is there, the recovery at the start tries no name
// and the patch's checks meet them, each by a creation under its name; beside a stray
// file the recovery tries every free name so and names them itself. On Windows a look
// shows the links, so the recovery names them in its own message in both rows: Wine
// cannot show the first that way.
TEST_F(PatchFilesLeftRunTest, EveryLinkToNothingIsNamedInTheFirstRun)
{
    const struct {
        const char* name;
        std::vector<const wchar_t*> linksToNothing;
        const wchar_t* stray;                // a file of the player's under a patch name, or none
        std::vector<const wchar_t*> named;  // in this order
        const char* by;                      // the log line that names them
    } cases[] = {
        {"links alone, met by the patch", {L"Arc00.qvn", L"Arc01.qvo", L"Arc04.qvn"}, nullptr,
         {L"Arc00.qvn", L"Arc01.qvo", L"Arc04.qvn"}, "patch: "},
        {"beside a stray file, met by the recovery", {L"Patch.qv2", L"Arc00.qvo"}, L"Arc04.qvn",
         {L"Arc00.qvo", L"Arc04.qvn", L"Patch.qv2"}, "recovery: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        for (const wchar_t* name : c.linksToNothing)
            MakeSymbolicLink(Join(game.Dir(), name), Join(folder_, std::wstring(L"nowhere-") + name));
        if (c.stray)
            WriteFileBytes(Join(game.Dir(), c.stray), PatternBytes(500, 3));
        PatchResult named = StepFailed(PatchFailure::InTheWay, c.named[0]);
        std::copy(c.named.begin(), c.named.end(), named.inTheWay);
        {
            UpdateRun run(UpdateExe());
            ASSERT_TRUE(run.Started());
            if (c.stray) {
                RecoveryResult blocked;
                blocked.outcome = Recovery::Stopped;
                blocked.problem = named;
                std::copy(c.named.begin(), c.named.end(), blocked.inTheWay);
                ExpectOnlyMessage(run, RecoveryMessage(blocked));
            } else {
                StartAndExpectOnly(run, PatchFailureMessage(named));
            }
        }
        const std::wstring log = Join(folder_, L"links.log");
        DeleteFileW(log.c_str());
        EXPECT_EQ(RunQuietly(L"/LOG=\"" + log + L"\" /S"), static_cast<DWORD>(ExitPatchFileInTheWay));
        const Bytes bytes = ReadFileBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        std::string names;
        for (const wchar_t* name : c.named)
            names += "; in the way: " + std::string(name, name + wcslen(name));
        const std::string first(c.named[0], c.named[0] + wcslen(c.named[0]));
        const std::size_t at = text.find("in the way at " + first + names);
        ASSERT_NE(at, std::string::npos) << names << "\nnot in\n" << text;
        const std::size_t line = text.rfind('\n', at) + 1;
        EXPECT_NE(text.substr(line, at - line).find(c.by), std::string::npos) << text.substr(line, at - line);

        ExpectUntouched(game, kNormalSize);
        for (const wchar_t* name : c.linksToNothing) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
            EXPECT_TRUE(NameTaken(Join(game.Dir(), name))) << "the link is gone";
            EXPECT_FALSE(FileExists(Join(folder_, std::wstring(L"nowhere-") + name))) << "made through the link";
        }
        if (c.stray) {
            EXPECT_EQ(ReadFileBytes(Join(game.Dir(), c.stray)), PatternBytes(500, 3));
        }

        // Moved away, the next run patches.
        for (const wchar_t* name : c.linksToNothing)
            RemoveSymbolicLink(Join(game.Dir(), name));
        if (c.stray) {
            EXPECT_TRUE(DeleteFileW(Join(game.Dir(), c.stray).c_str()));
        }
        EXPECT_EQ(RunQuietly(L"/S"), static_cast<DWORD>(ExitPatched));
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    }
}

// With /LOG, what the recovery did and by which row of its table: the archives it wrote,
// the saves it removed.
TEST_F(PatchFilesLeftRunTest, TheLogSaysWhatTheRecoveryDid)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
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

// A stray file in the way of the recovery and every name of the write probe taken: the
// one message names them all, and once they are moved the next run offers the patch.
TEST_F(PatchFilesLeftRunTest, DialogNamesTheProbeNamesWithTheFilesInTheWay)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    WriteFileBytes(Join(game.Dir(), L"Arc04.qvn"), PatternBytes(500, 3));
    std::vector<std::wstring> moved = {L"Arc04.qvn"};
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        moved.push_back(std::wstring(L"Probe") + digit + L".qv");
        WriteFileBytes(Join(game.Dir(), moved.back()), PatternBytes(10, 4));
    }
    RecoveryResult blocked;
    blocked.outcome = Recovery::Stopped;
    blocked.problem = StepFailed(PatchFailure::InTheWay, L"Arc04.qvn");
    blocked.inTheWay[0] = L"Arc04.qvn";
    {
        UpdateRun run(UpdateExe());
        ASSERT_TRUE(run.Started());
        ExpectOnlyMessage(run, RecoveryMessage(blocked, true));
    }
    ExpectUntouched(game, kNormalSize);
    for (const std::wstring& name : moved)
        EXPECT_TRUE(DeleteFileW(Join(game.Dir(), name).c_str())) << testing::PrintToString(name);
    EXPECT_EQ(RunQuietly(L"/S"), static_cast<DWORD>(ExitPatched));
}

// In the dialog, the undo is said before the dialog comes up, which then offers the patch.
TEST_F(PatchFilesLeftRunTest, DialogSaysTheInterruptedPatchWasUndoneThenOffersIt)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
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
