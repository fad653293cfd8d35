#include "patch/Patch.h"
#include "patch/PatchSteps.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An unpatched normal edition with save files beside its archives.
class PatchFaultTest : public testing::Test {
protected:
    void SetUp() override { GameFiles::WriteSaves(temp.Path()); }

    void ExpectFailure(const PatchResult& result, PatchFailure failure, const wchar_t* fileName, bool changed = false)
    {
        EXPECT_EQ(result.outcome, PatchFailed);
        EXPECT_EQ(result.failure, failure);
        EXPECT_STREQ(result.fileName, fileName);
        EXPECT_EQ(result.changed, changed);
    }

    TempFolder temp;
    GameFiles game{temp.Path(), EditionNormal};
};

TEST_F(PatchFaultTest, ArchiveHeldByTheRunningGame)
{
    for (const wchar_t* name : {L"Arc00.dat", L"Arc04.dat"}) {
        PatchResult result;
        {
            FileHolder game(this->game.File(name), 60000);
            ASSERT_TRUE(game.Holding());
            result = ApplyPatch(this->game.Info(), true);
        }
        ExpectFailure(result, FailureInUse, name);
        game.ExpectNothingLost();
    }
}

TEST_F(PatchFaultTest, ArchiveReleasedWithinTheRetriesIsReplaced)
{
    FileHolder scanner(game.File(L"Arc01.dat"), 200);
    ASSERT_TRUE(scanner.Holding());
    EXPECT_EQ(ApplyPatch(game.Info(), true).outcome, PatchApplied);
    EXPECT_TRUE(ReadFileBytes(game.File(L"Arc01.dat")) == PayloadBytes(134));
}

// The three archives staged as ApplyPatch stages them, ready to be replaced.
void StageAll(const InstallInfo& info, ArchivePaths (&archives)[3])
{
    const PayloadSet* set = FindPayloadSet(info.edition);
    for (int i = 0; i < 3; ++i) {
        const PayloadEntry& entry = set->entries[i];
        archives[i] = {ArchivePath(info.installDir, entry.fileName), StagedPath(info.installDir, entry.fileName),
                       BackupPath(info.installDir, entry.fileName)};
        ASSERT_EQ(InstallPayload(info.installDir, entry.fileName, entry.payloadId), FailureNone);
    }
}

// A replace that fails after earlier archives went in (the game started in between)
// puts those archives back: the game never runs on a mix of old and new archives.
TEST_F(PatchFaultTest, ReplaceFailingLatePutsTheEarlierArchivesBack)
{
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        ArchivePaths archives[3];
        StageAll(game.Info(), archives);
        // A staged file that has vanished cannot replace its archive, on any system.
        ASSERT_TRUE(DeleteFileW(archives[failing].staged.Text()));
        int failedAt = -1;
        bool changed = true;
        EXPECT_EQ(ReplaceArchives(archives, 3, &failedAt, &changed), FailureOther);
        EXPECT_EQ(failedAt, failing);
        EXPECT_FALSE(changed);
        game.ExpectNothingLost();
    }
}

TEST_F(PatchFaultTest, ReplaceFailingLateRemovesAnArchiveThatWasNotThere)
{
    ASSERT_TRUE(DeleteFileW(game.File(L"Arc00.dat").c_str()));
    ArchivePaths archives[3];
    StageAll(game.Info(), archives);
    ASSERT_TRUE(DeleteFileW(archives[2].staged.Text()));
    int failedAt = -1;
    bool changed = true;
    EXPECT_EQ(ReplaceArchives(archives, 3, &failedAt, &changed), FailureOther);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(FileExists(game.File(L"Arc00.dat")));
    for (const wchar_t* name : {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"})
        ExpectNoLeftovers(game.File(name));
}

TEST_F(PatchFaultTest, ReadOnlyArchive)
{
    for (const wchar_t* name : {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"}) {
        std::wstring path = game.File(name);
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        PatchResult result = ApplyPatch(game.Info(), true);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ExpectFailure(result, FailureReadOnly, name);
        game.ExpectNothingLost();
    }
}

// Payload lookups that stand for a damaged or incomplete program file.
Bytes damagedArc04;
Payload WithDamagedArc04(std::uint16_t id)
{
    if (id != 135)
        return FindPayload(id);
    return Payload{static_cast<std::uint32_t>(damagedArc04.size()), damagedArc04.data()};
}
Payload WithoutArc01(std::uint16_t id)
{
    return id == 134 ? Payload() : FindPayload(id);
}

TEST_F(PatchFaultTest, DamagedOrMissingPayload)
{
    damagedArc04 = PayloadBytes(135);
    damagedArc04[1000] ^= 0x20;
    ExpectFailure(ApplyPatchUsing(game.Info(), true, WithDamagedArc04), FailureDamagedProgram, L"Arc04.dat");
    game.ExpectNothingLost();
    ExpectFailure(ApplyPatchUsing(game.Info(), true, WithoutArc01), FailureDamagedProgram, L"Arc01.dat");
    game.ExpectNothingLost();
}

TEST_F(PatchFaultTest, PayloadNotInTheCatalogueWritesNothing)
{
    EXPECT_EQ(InstallPayload(VLib3::VPath(temp.Path().c_str()), L"Arc04.dat", 132), FailureDamagedProgram);
    game.ExpectNothingLost();
}

// The game starts between the checks and the replace of "Arc04.dat", after the other
// two archives went in.
std::wstring heldLater;
std::unique_ptr<FileHolder> lateGame;
int arc04Lookups = 0;
Payload StartingTheGameWhileStaging(std::uint16_t id)
{
    if (id == 135 && ++arc04Lookups == 2)  // the first lookup is the check
        lateGame = std::make_unique<FileHolder>(heldLater, 60000);
    return FindPayload(id);
}

TEST_F(PatchFaultTest, ArchiveTakenAfterTheChecks)
{
    heldLater = game.File(L"Arc04.dat");
    arc04Lookups = 0;
    PatchResult result = ApplyPatchUsing(game.Info(), true, StartingTheGameWhileStaging);
    ASSERT_TRUE(lateGame && lateGame->Holding());
    lateGame.reset();
    // "Arc00.dat" and "Arc01.dat" were replaced before "Arc04.dat" was refused: they
    // are put back, and the player is told that nothing was changed.
    ExpectFailure(result, FailureInUse, L"Arc04.dat", false);
    game.ExpectNothingLost();
}

TEST(VerifyStagedFile, FindsAnyDifference)
{
    TempFolder temp;
    const Bytes payload = PatternBytes(150000, 7);  // more than two reading chunks
    Bytes changed = payload;
    changed[140000] ^= 1;
    const struct {
        const char* name;
        Bytes file;
        PatchFailure expected;
    } cases[] = {
        {"same bytes", payload, FailureNone},
        {"one byte changed", changed, FailureOther},
        {"one byte short", Bytes(payload.begin(), payload.end() - 1), FailureOther},
        {"one byte more", PatternBytes(150001, 7), FailureOther},
        {"empty", Bytes(), FailureOther},
    };
    VLib3::VPath path(temp.File(L"Arc04.new").c_str());
    for (const auto& c : cases) {
        WriteFileBytes(path.Text(), c.file);
        EXPECT_EQ(VerifyStagedFile(path, static_cast<std::uint32_t>(payload.size()), payload.data()), c.expected)
            << c.name;
    }
    DeleteFileW(path.Text());
    EXPECT_EQ(VerifyStagedFile(path, static_cast<std::uint32_t>(payload.size()), payload.data()), FailureOther);
}

} // namespace
