#include "patch/Edition.h"
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// An unpatched normal edition with save files beside its archives.
class PatchFaultTest : public testing::Test {
protected:
    void ExpectFailure(const PatchResult& result, PatchFailure failure, const wchar_t* fileName,
                       bool archivesMixed = false)
    {
        EXPECT_EQ(result.outcome, PatchOutcome::Failed);
        EXPECT_EQ(result.failure, failure);
        EXPECT_STREQ(result.fileName, fileName);
        EXPECT_EQ(result.archivesMixed, archivesMixed);
    }

    PatchResult Patch(FileLayer& files) { return ApplyPatchUsing(game.Info(), true, files, FindPayload); }

    TempFolder temp;
    TestGame game{temp.Path(), EditionNormal, kWithSaves};
};

TEST_F(PatchFaultTest, ArchiveHeldByTheRunningGame)
{
    for (const wchar_t* name : {L"Arc00.dat", L"Arc04.dat"}) {
        PatchResult result;
        {
            FileHolder game(this->game.File(name));
            ASSERT_TRUE(game.Holding());
            result = ApplyPatch(this->game.Info(), true);
        }
        ExpectFailure(result, PatchFailure::InUse, name);
        game.ExpectNothingLost();
    }
}

// A virus scanner that takes the freshly checked archive for a moment: in the checks
// before anything is written, or just as the archive is replaced.
class BrieflyHeld : public RefusingReplace {
public:
    explicit BrieflyHeld(bool atTheChecks)
        : RefusingReplace(atTheChecks ? nullptr : L"Arc01.dat", false, 2), atTheChecks_(atTheChecks)
    {
    }
    Status ProbeExclusiveWrite(const wchar_t* path) override
    {
        if (atTheChecks_ && IsFile(path, L"Arc01.dat") && probeRefusals_ < 2) {
            ++probeRefusals_;
            return Status::InUse;
        }
        return RefusingReplace::ProbeExclusiveWrite(path);
    }
    int Refusals() const { return probeRefusals_ + RefusingReplace::Refusals(); }

private:
    bool atTheChecks_;
    int probeRefusals_ = 0;
};

TEST_F(PatchFaultTest, ArchiveHeldForAMomentIsReplaced)
{
    for (bool atTheChecks : {true, false}) {
        SCOPED_TRACE(atTheChecks ? "at the checks" : "at the replace");
        TempFolder folder;
        TestGame game(folder.Path(), EditionNormal);
        BrieflyHeld scanner(atTheChecks);
        EXPECT_EQ(ApplyPatchUsing(game.Info(), true, scanner, FindPayload).outcome, PatchOutcome::Applied);
        EXPECT_EQ(scanner.Refusals(), 2);
        EXPECT_EQ(game.ArchivesNow(), TestGame::Archives::New);
        ExpectNoPatchFiles(folder.Path());
    }
}

// The game starts between the checks and a replace: the archives replaced before it
// get their old bytes back, and the player is told that nothing was changed.
TEST_F(PatchFaultTest, ReplaceRefusedLatePutsTheEarlierArchivesBack)
{
    for (const wchar_t* name : {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"}) {
        RefusingReplace game(name);
        ExpectFailure(Patch(game), PatchFailure::InUse, name);
        this->game.ExpectNothingLost();
    }
}

// The saves found are held only while the patch runs: a patch that fails after finding
// them, or that an error cuts short, gives every one up as it was, for the game to write.
TEST_F(PatchFaultTest, AFailedPatchGivesTheSavesUp)
{
    class ThrowsAtTheJournal : public ForwardingFiles {
    public:
        Status CreateNew(const wchar_t* path, Handle& file) override
        {
            if (IsFile(path, L"Patch.qv1"))
                throw std::bad_alloc();
            return ForwardingFiles::CreateNew(path, file);
        }
    };
    for (bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "an error thrown as the journal is made" : "the replace refused");
        const Snapshot before = FolderSnapshot(temp.Path());
        if (thrown) {
            ThrowsAtTheJournal files;
            EXPECT_THROW(Patch(files), std::bad_alloc);
        } else {
            RefusingReplace files(L"Arc04.dat");
            ExpectFailure(Patch(files), PatchFailure::InUse, L"Arc04.dat");
        }
        EXPECT_TRUE(FolderSnapshot(temp.Path()) == before);
        for (const std::wstring& name : SampleSaveNames()) {
            HANDLE save = CreateFileW(temp.File(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
            EXPECT_NE(save, INVALID_HANDLE_VALUE) << "still held: " << testing::PrintToString(name);
            CloseHandle(save);
        }
    }
}

TEST_F(PatchFaultTest, ReplaceRefusedLateRemovesAnArchiveThatWasNotThere)
{
    ASSERT_TRUE(DeleteFileW(game.File(L"Arc00.dat").c_str()));
    RefusingReplace game(L"Arc04.dat");
    ExpectFailure(Patch(game), PatchFailure::InUse, L"Arc04.dat");
    EXPECT_FALSE(FileExists(this->game.File(L"Arc00.dat")));
    ExpectNoPatchFiles(temp.Path());
}

// The game holds the replaced archives too, so they cannot be put back: their old bytes
// stay in the copies, the player is told the game was changed, and the next start
// puts them back. Meanwhile detection must not take the installation for patched, or
// the player could never run the patch again: "Arc04.dat" goes last.
TEST_F(PatchFaultTest, ArchivesThatCannotBePutBackKeepTheirCopies)
{
    const wchar_t* const names[] = {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"};
    for (int refused = 0; refused < 3; ++refused) {
        SCOPED_TRACE(refused);
        const Snapshot before = FolderSnapshot(temp.Path());
        RefusingReplace gameRunning(names[refused], true);
        ExpectFailure(Patch(gameRunning), PatchFailure::InUse, names[refused], refused > 0);
        for (int i = 0; i < refused; ++i) {
            std::wstring copy = game.File(names[i]).replace(game.File(names[i]).size() - 3, 3, L"qvo");
            EXPECT_TRUE(FileExists(copy) && ReadFileBytes(copy) == before.at(names[i])) << i;
        }
        EXPECT_EQ(EditionFromArchiveSize(static_cast<std::int32_t>(FileSize(game.File(L"Arc04.dat")))),
                  EditionNormal);

        const VLib3::VPath dir(temp.Path().c_str());
        EXPECT_EQ(RecoverInterruptedPatch(dir, dir).outcome, refused > 0 ? Recovery::Undone : Recovery::NothingToDo);
        EXPECT_TRUE(FolderSnapshot(temp.Path()) == before);
    }
}

// A disk that takes the bytes and loses them, or a write that reports success but
// leaves other bytes: only the read-back can tell.
class CorruptingWrites : public ForwardingFiles {
public:
    Status Write(Handle& file, const void* data, std::uint32_t size) override
    {
        if (!IsFile(PathOf(file), L"Arc04.qvn"))
            return ForwardingFiles::Write(file, data, size);
        Bytes bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        bytes[size / 2] ^= 0x10;
        return ForwardingFiles::Write(file, bytes.data(), size);
    }
};

TEST_F(PatchFaultTest, BytesOnTheDiskThatDifferFromThoseWrittenChangeNothing)
{
    CorruptingWrites disk;
    ExpectFailure(Patch(disk), PatchFailure::Other, L"Arc04.dat");
    game.ExpectNothingLost();
}

// A full disk that shows only as the staged file is flushed.
class FullAtTheFlush : public ForwardingFiles {
public:
    Status FlushToReadBack(Handle& file) override
    {
        bool staged = IsFile(PathOf(file), L"Arc04.qvn");
        Status status = ForwardingFiles::FlushToReadBack(file);
        return staged ? Status::DiskFull : status;
    }
};

TEST_F(PatchFaultTest, DiskFullAtTheFlushChangesNothing)
{
    FullAtTheFlush disk;
    ExpectFailure(Patch(disk), PatchFailure::DiskFull, L"Arc04.dat");
    game.ExpectNothingLost();
}

// A full disk as the journal is flushed, and another program quick to write a file of the
// journal's name the moment the patch lets it go: the patch removes the journal it made,
// and nothing else that comes under that name.
class FullAtTheJournalsFlush : public ForwardingFiles {
public:
    Status FlushToReadBack(Handle& file) override
    {
        return IsFile(PathOf(file), L"Patch.qv1") ? Status::DiskFull : ForwardingFiles::FlushToReadBack(file);
    }
    Status Close(Handle& file) override
    {
        const std::wstring path = PathOf(file);
        const Status closed = ForwardingFiles::Close(file);
        if (IsFile(path, L"Patch.qv1") && !othersWritten) {
            ForwardingFiles::Remove(path.c_str());
            WriteFileBytes(path, PatternBytes(40, 6));
            othersWritten = true;
        }
        return closed;
    }
    bool othersWritten = false;
};

TEST_F(PatchFaultTest, DiskFullAtTheJournalsFlushRemovesOnlyTheJournal)
{
    FullAtTheJournalsFlush disk;
    ExpectFailure(Patch(disk), PatchFailure::DiskFull, L"Patch.qv1");
    game.ExpectNothingLost();
    EXPECT_EQ(FileExists(game.File(L"Patch.qv1")), disk.othersWritten);
}

// A disk with room for the payloads but not for the copies of the old archives as well:
// said before anything is written, never found out half-way with a copy cut short.
class SmallDisk : public ForwardingFiles {
public:
    explicit SmallDisk(std::uint64_t freeBytes) : free_(freeBytes) {}
    bool FreeDiskBytes(const wchar_t*, std::uint64_t* bytes) override
    {
        *bytes = free_;
        return true;
    }
    Status CreateNew(const wchar_t* path, Handle& file) override
    {
        ++created;
        return ForwardingFiles::CreateNew(path, file);
    }
    int created = 0;

private:
    std::uint64_t free_;
};

TEST_F(PatchFaultTest, TheRoomCheckedCountsTheCopies)
{
    std::uint64_t written = 256 * 1024;  // the file system's own, as the patch allows for it
    for (std::uint16_t id : {133, 134, 135})
        written += PayloadBytes(id).size();
    for (const wchar_t* copied : {L"Arc00.dat", L"Arc01.dat"})
        written += ReadFileBytes(game.File(copied)).size();
    {
        SmallDisk disk(written - 1);
        ExpectFailure(Patch(disk), PatchFailure::DiskFull, nullptr);
        EXPECT_EQ(disk.created, 0);
        game.ExpectNothingLost();
    }
    SmallDisk disk(written);
    EXPECT_EQ(Patch(disk).outcome, PatchOutcome::Applied);
}

TEST_F(PatchFaultTest, ReadOnlyArchive)
{
    for (const wchar_t* name : {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"}) {
        std::wstring path = game.File(name);
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        PatchResult result = ApplyPatch(game.Info(), true);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ExpectFailure(result, PatchFailure::ReadOnly, name);
        game.ExpectNothingLost();
    }
}

TEST_F(PatchFaultTest, DamagedOrMissingPayload)
{
    Bytes damaged = PayloadBytes(135);
    damaged[1000] ^= 0x20;
    auto withDamagedArc04 = [&](std::uint16_t id) {
        return id == 135 ? Payload{static_cast<std::uint32_t>(damaged.size()), damaged.data()} : FindPayload(id);
    };
    auto withoutArc01 = [](std::uint16_t id) { return id == 134 ? Payload() : FindPayload(id); };
    ExpectFailure(ApplyPatchUsing(game.Info(), true, Files(), withDamagedArc04), PatchFailure::DamagedProgram, L"Arc04.dat");
    game.ExpectNothingLost();
    ExpectFailure(ApplyPatchUsing(game.Info(), true, Files(), withoutArc01), PatchFailure::DamagedProgram, L"Arc01.dat");
    game.ExpectNothingLost();
}

// A file of the player's under a name the patch would make: the patch does not run
// rather than take it.
TEST_F(PatchFaultTest, FileOfTheNameOfAStagedFileOrCopy)
{
    for (const wchar_t* name : {L"Arc00.qvo", L"Arc04.qvn", L"Patch.qv1", L"Patch.qv2"}) {
        WriteFileBytes(game.File(name), PatternBytes(100, 9));
        const Snapshot before = FolderSnapshot(temp.Path());
        ExpectFailure(ApplyPatch(game.Info(), true), PatchFailure::InTheWay, name);
        EXPECT_TRUE(FolderSnapshot(temp.Path()) == before) << testing::PrintToString(name);
        ASSERT_TRUE(DeleteFileW(game.File(name).c_str()));
    }
}

// A copy that fails on a full disk, or that does not hold its archive's bytes when read
// back: nothing of the patch's own is left, the journal included, which is renamed only
// once every copy is on the disk and checked.
class FaultyCopy : public ForwardingFiles {
public:
    explicit FaultyCopy(bool full) : full_(full) {}
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override
    {
        if (!IsFile(target, L"Arc01.qvo"))
            return ForwardingFiles::CopyToNew(source, target);
        if (full_)
            return Status::DiskFull;
        Status status = ForwardingFiles::CopyToNew(source, target);
        Bytes bytes = ReadFileBytes(target);
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFileBytes(target, bytes);
        return status;
    }

private:
    bool full_;
};

TEST_F(PatchFaultTest, AFailedCopyLeavesNothing)
{
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "disk full" : "other bytes");
        FaultyCopy disk(full);
        ExpectFailure(Patch(disk), full ? PatchFailure::DiskFull : PatchFailure::Other, L"Arc01.dat");
        game.ExpectNothingLost();
    }
}

// The player makes a file of a name the patch uses just after the checks found none:
// the patch neither overwrites it nor removes it, and names it.
class PlayerFileAfterTheChecks : public ForwardingFiles {
public:
    explicit PlayerFileAfterTheChecks(const wchar_t* name) : name_(name) {}
    Status CreateNew(const wchar_t* path, Handle& file) override
    {
        Race(path);
        return ForwardingFiles::CreateNew(path, file);
    }
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override
    {
        Race(target);
        return ForwardingFiles::CopyToNew(source, target);
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        Race(target);
        return ForwardingFiles::Move(source, target, replace);
    }
    const Bytes bytes = PatternBytes(321, 5);

private:
    void Race(const wchar_t* path)
    {
        if (IsFile(path, name_))
            WriteFileBytes(path, bytes);
    }
    const wchar_t* name_;
};

TEST_F(PatchFaultTest, FileMadeByThePlayerAfterTheChecksKeepsItsBytes)
{
    for (const wchar_t* name : {L"Patch.qv1", L"Arc00.qvn", L"Arc04.qvn", L"Arc00.qvo", L"Patch.qv2"}) {
        SCOPED_TRACE(testing::PrintToString(name));
        PlayerFileAfterTheChecks player(name);
        ExpectFailure(Patch(player), PatchFailure::InTheWay, name);
        EXPECT_TRUE(ReadFileBytes(game.File(name)) == player.bytes);
        ASSERT_TRUE(DeleteFileW(game.File(name).c_str()));
        game.ExpectNothingLost();
    }
}

// The lock and the pauses go through the file layer too, so a layer in memory sees them:
// a game in memory whose archives the layer holds as told.
class HeldInMemory : public MemoryFiles {
public:
    HeldInMemory() : MemoryFiles(kFolder)
    {
        for (const wchar_t* name : {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"})
            Put(name, std::make_shared<const Bytes>(Bytes(64, 0x5A)));
    }
    Status ProbeExclusiveWrite(const wchar_t* path) override
    {
        return probeHeld_ && IsFile(path, probeHeld_) ? Status::InUse : MemoryFiles::ProbeExclusiveWrite(path);
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        return replaceHeld_ && IsFile(target, replaceHeld_) ? Status::InUse : MemoryFiles::Move(source, target, replace);
    }
    PatchResult Patch()
    {
        InstallInfo info;
        info.installDir = VLib3::VPath(kFolder);
        info.saveDir = info.installDir;
        info.edition = EditionNormal;
        return ApplyPatchUsing(info, false, *this, FindPayload);
    }

    static constexpr const wchar_t* kFolder = L"C:\\Games\\Quorvint";
    const wchar_t* probeHeld_ = nullptr;
    const wchar_t* replaceHeld_ = nullptr;
};

// An archive that stays held is tried ten times, a pause of a tenth of a second between
// each two, all asked of the layer: the test waits for none of them.
TEST(FileLayerWaits, HeldArchiveIsTriedTenTimesWithThePausesBetween)
{
    const struct {
        const char* when;
        const wchar_t* HeldInMemory::*held;
    } cases[] = {{"at the checks", &HeldInMemory::probeHeld_}, {"at the replace", &HeldInMemory::replaceHeld_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        HeldInMemory files;
        files.*c.held = L"Arc01.dat";
        const MemoryFiles::Nodes before = files.Held();
        const PatchResult result = files.Patch();
        EXPECT_EQ(result.failure, PatchFailure::InUse);
        EXPECT_STREQ(result.fileName, L"Arc01.dat");
        EXPECT_EQ(files.Pauses(), std::vector<unsigned>(9, 100));
        EXPECT_EQ(files.Held().size(), before.size());
        for (const auto& node : before)
            EXPECT_EQ(*files.Held().at(node.first).bytes, *node.second.bytes);
    }
}

TEST(FileLayerWaits, LockIsTakenThroughTheLayer)
{
    HeldInMemory files;
    EXPECT_EQ(files.Patch().outcome, PatchOutcome::Applied);
    EXPECT_EQ(files.LocksTaken(), std::vector<std::wstring>{L"Patch.qvl"});
    EXPECT_TRUE(files.Pauses().empty());

    // Another copy holds it: the patch and the recovery change nothing.
    HeldInMemory elsewhere;
    elsewhere.LockHeldElsewhere(true);
    const MemoryFiles::Nodes before = elsewhere.Held();
    EXPECT_EQ(elsewhere.Patch().failure, PatchFailure::AnotherCopy);
    const VLib3::VPath dir(HeldInMemory::kFolder);
    EXPECT_EQ(RecoverInterruptedPatch(dir, dir, elsewhere).outcome, Recovery::Busy);
    EXPECT_TRUE(elsewhere.LocksTaken().empty());
    EXPECT_EQ(elsewhere.Held().size(), before.size());
}
} // namespace
