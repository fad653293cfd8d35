// Links (symbolic links, junctions) under the patch's own names and the saves' names: a
// link is never followed, never removed or moved through, never taken for the patch's
// own, and is named when it stands in the way. Windows shows a link as a link when it is
// opened with FILE_FLAG_OPEN_REPARSE_POINT; Wine (and Proton) show a Unix symbolic link
// as a plain file and follow it even then, removing or moving what it points to. These
// tests make Unix symbolic links, which is what Wine and Proton players meet; Windows'
// own links are seen by their attributes, which Wine cannot show. A link whose target lies
// at a long path is one whose kind Wine 8 cannot tell (it cannot give the target's final
// path): it stays, and is named, like any link.
#include "patch/Journal.h"
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/Patch.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Archives = TestGame::Archives;

// A link of Windows' own, which Wine cannot make: the layer reports the file of that name
// as a link, as the host does by its attributes on Windows, and refuses to remove or move
// it as the host refuses.
class WindowsLink : public ForwardingFiles {
public:
    explicit WindowsLink(const wchar_t* name) : name_(name) {}
    host::NameKind KindOf(const wchar_t* path) override
    {
        return IsFile(path, name_) ? host::NameKind::Link : ForwardingFiles::KindOf(path);
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        return IsFile(source, name_) ? Status::Link : ForwardingFiles::Move(source, target, replace);
    }
    Status Remove(const wchar_t* path) override
    {
        return IsFile(path, name_) ? Status::Link : ForwardingFiles::Remove(path);
    }

private:
    const wchar_t* name_;
};

class LinkTest : public testing::Test {
protected:
    // What a first run does: the recovery, then the patch when it had nothing to do.
    PatchResult RunOnce(bool removeSaves, FileLayer& files = Files())
    {
        recovery = RecoverInterruptedPatch(installDir, installDir, files);
        if (recovery.outcome != Recovery::NothingToDo)
            return recovery.problem;
        return ApplyPatchUsing(game.Info(), removeSaves, files, FindPayload);
    }

    TempFolder temp;
    std::wstring dir = temp.Folder(L"Game");
    std::wstring elsewhere = temp.Folder(L"Elsewhere");
    VLib3::VPath installDir{dir.c_str()};
    TestGame game{dir, EditionNormal, kWithSaves};
    RecoveryResult recovery;
};

// Bytes that would pass for the patch file of that name, were the link followed.
Bytes Convincing(const TestGame& game, const std::wstring& name)
{
    if (name == L"Arc00.qvn")
        return PayloadBytes(133);
    if (name == L"Arc04.qvn")
        return PayloadBytes(135);
    if (name == L"Arc00.qvo")
        return ReadFileBytes(game.File(L"Arc00.dat"));
    if (name == L"Patch.qv1" || name == L"Patch.qv2") {
        // A verified journal, as the patch writes it.
        TempFolder other;
        const PatchPaths paths = PatchPathsIn(VLib3::VPath(other.Path().c_str()));
        JournalContents journal;
        journal.edition = EditionNormal;
        journal.removeSaves = true;
        EXPECT_FALSE(WriteJournal(Files(), paths, journal).Failed());
        return ReadFileBytes(paths.preparing.Text());
    }
    return Bytes();  // the lock: an empty file, as a power cut leaves one
}

TEST_F(LinkTest, ALinkUnderAPatchNameIsNamedAndWhatItPointsToStays)
{
    enum Kind { UnixLink, UnixLinkToNothing, UnixLinkToALongPath, WindowsLinkSeenByItsAttributes };
    const std::wstring deep = MakeDeepFolder(elsewhere, 300);
    for (const wchar_t* name : {L"Patch.qvl", L"Patch.qv1", L"Patch.qv2", L"Arc00.qvo", L"Arc00.qvn", L"Arc04.qvn"}) {
        for (Kind kind : {UnixLink, UnixLinkToNothing, UnixLinkToALongPath, WindowsLinkSeenByItsAttributes}) {
            // The lock is taken by the host itself, past the layer.
            if (kind == WindowsLinkSeenByItsAttributes && std::wstring(name) == L"Patch.qvl")
                continue;
            SCOPED_TRACE(testing::PrintToString(std::wstring(name)) + " kind " + std::to_string(kind));
            const Bytes bytes = Convincing(game, name);
            // What the link points to: a file outside the game's folder, or the file of
            // that name that the layer takes for a link.
            const std::wstring target = kind == WindowsLinkSeenByItsAttributes ? game.File(name)
                                        : kind == UnixLinkToALongPath          ? Join(deep, name)
                                                                               : Join(elsewhere, name);
            if (kind != UnixLinkToNothing)
                WriteFileBytes(target, bytes);
            if (kind != WindowsLinkSeenByItsAttributes)
                MakeSymbolicLink(game.File(name), target);

            WindowsLink windowsLink(name);
            const PatchResult result =
                RunOnce(true, kind == WindowsLinkSeenByItsAttributes ? static_cast<FileLayer&>(windowsLink) : Files());
            // Wine would rename the journal over a link to nothing as if no file were
            // there: the checks before writing find it by a creation first.
            EXPECT_EQ(result.failure, PatchFailure::InTheWay);
            EXPECT_STREQ(result.fileName, name);
            // Nothing was done, and nothing is said to have been done.
            EXPECT_EQ(recovery.archives, ArchivesEnd::Untouched);
            EXPECT_FALSE(result.archivesMixed);
            EXPECT_EQ(game.ArchivesNow(), Archives::Old);
            for (const std::wstring& save : SampleSaveNames())
                EXPECT_TRUE(FileExists(game.File(save.c_str()))) << testing::PrintToString(save);
            if (kind != UnixLinkToNothing) {
                ASSERT_TRUE(FileExists(target)) << "removed through the link";
                EXPECT_TRUE(ReadFileBytes(target) == bytes);
            }

            // Moved away, the next run patches.
            if (kind != WindowsLinkSeenByItsAttributes)
                RemoveSymbolicLink(game.File(name));
            DeleteFileW(target.c_str());
            ExpectNoPatchFiles(dir);
            ASSERT_FALSE(RunOnce(false).Failed());
            EXPECT_EQ(game.ArchivesNow(), Archives::New);
            game.WriteAgain();
        }
    }
}

// Links to nothing as Wine shows them, under the names the patch makes: no look or
// listing finds them, only a creation under their name does. All of them are named in the
// one failure, with a file of the player's beside them, and nothing changes. A folder
// that takes no new files fails as it did before, at the first write. (On Windows a
// look finds such a link itself: the same failure names it.)
TEST(LinkToNothing, EveryOneIsNamedBeforeAnythingChanges)
{
    using Names = std::vector<std::wstring>;
    // Refuses every new file, as a read-only folder does.
    class RefusingFolder : public MemoryFiles {
    public:
        using MemoryFiles::MemoryFiles;
        Status ProbeNewFile(const wchar_t*) override { return Status::Denied; }
        Status CreateNew(const wchar_t*, Handle&) override { return Status::Denied; }
    };
    const struct {
        const char* name;
        Names linksToNothing;
        Names files;  // the player's own
        bool refusesNewFiles;
        PatchOutcome outcome;
        PatchFailure failure;
        Names named;
    } cases[] = {
        {"three links", {L"Arc04.qvn", L"Arc00.qvn", L"Arc01.qvo"}, {}, false, PatchOutcome::Failed,
         PatchFailure::InTheWay, {L"Arc00.qvn", L"Arc01.qvo", L"Arc04.qvn"}},
        {"a journal's name beside a file", {L"Patch.qv2"}, {L"Arc00.qvo"}, false, PatchOutcome::Failed,
         PatchFailure::InTheWay, {L"Arc00.qvo", L"Patch.qv2"}},
        {"one link", {L"Patch.qv1"}, {}, false, PatchOutcome::Failed, PatchFailure::InTheWay, {L"Patch.qv1"}},
        {"nothing in the way", {}, {}, false, PatchOutcome::Applied, PatchFailure::None, {}},
        {"no new files taken", {}, {}, true, PatchOutcome::Failed, PatchFailure::ReadOnly, {}},
    };
    const std::wstring folder = L"C:\\Games\\Quorvint";
    InstallInfo info;
    info.installDir = VLib3::VPath(folder.c_str());
    info.saveDir = info.installDir;
    info.edition = EditionNormal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefusingFolder refusing(folder);
        MemoryFiles plain(folder);
        MemoryFiles& files = c.refusesNewFiles ? refusing : plain;
        for (const wchar_t* archive : kArchiveNames)
            files.Put(archive, std::make_shared<const Bytes>(PatternBytes(1000, 1)));
        for (const std::wstring& name : c.files)
            files.Put(name, std::make_shared<const Bytes>(PatternBytes(100, 2)));
        for (const std::wstring& name : c.linksToNothing)
            files.PutLinkToNothing(name);
        const auto snapshot = [&] {
            std::map<std::wstring, std::pair<bool, Bytes>> seen;
            for (const auto& node : files.Held())
                seen[node.first] = {node.second.seenOnlyByCreation, node.second.bytes ? *node.second.bytes : Bytes()};
            return seen;
        };
        const auto before = snapshot();

        const PatchResult result = ApplyPatchUsing(info, false, files, FindPayload);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.failure, c.failure);
        Names named;
        for (const wchar_t* name : result.inTheWay)
            if (name)
                named.push_back(name);
        EXPECT_EQ(named, c.named);
        if (!named.empty()) {
            EXPECT_EQ(result.fileName, result.inTheWay[0]);
        }
        if (result.Failed()) {
            EXPECT_TRUE(snapshot() == before) << "changed before failing";
        }
    }
}

// Links to nothing beside what a recovery at the start has to end: an interrupted patch,
// a stray file of the patch's names, archives left mixed, a file in the lock's place. Its
// one message names every one of them with whatever else is in the way, the links are
// left, and once the player moved what was named the next start does not stop. Where
// there is nothing of the patch's, no name is tried at all. The links are as Wine shows
// them, found by no look, only by a creation; on Windows the look itself sees them as
// links, which Wine cannot show.
TEST(LinkToNothing, TheRecoveryNamesEveryOneWithWhatItEnds)
{
    using Names = std::vector<std::wstring>;
    // As the running game refuses: "Arc01.dat" replaced by its staged file, and every copy
    // put back. Counts the names tried by a creation.
    class GameRunning : public MemoryFiles {
    public:
        using MemoryFiles::MemoryFiles;
        Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
        {
            const bool refused = replace && ((IsFile(target, L"Arc01.dat") && HasExtension(source, L".qvn")) ||
                                             HasExtension(source, L".qvo"));
            return running && refused ? Status::InUse : MemoryFiles::Move(source, target, replace);
        }
        Status ProbeNewFile(const wchar_t* path) override
        {
            ++probes;
            return MemoryFiles::ProbeNewFile(path);
        }
        bool running = false;
        int probes = 0;
    };
    enum Start { Interrupted, StrayStaged, MixedAlone, NoEdition, LockInTheWay, NothingOfThePatch };
    const struct {
        const char* name;
        Start start;
        Names linksToNothing;
        Recovery outcome;
        ArchivesEnd archives;
        Names named;
    } cases[] = {
        // Undone from its copies; the rest stays while the links are there.
        {"interrupted, links under its free names", Interrupted, {L"Arc00.qvn", L"Arc04.qvo", L"Patch.qv1"},
         Recovery::Stopped, ArchivesEnd::AllOld, {L"Arc00.qvn", L"Arc04.qvo", L"Patch.qv1"}},
        {"a stray staged file", StrayStaged, {L"Patch.qv2", L"Arc00.qvo"}, Recovery::Stopped,
         ArchivesEnd::Untouched, {L"Arc00.qvo", L"Arc04.qvn", L"Patch.qv2"}},
        // A completion would write under both names: it does not begin.
        {"the archives mixed, nothing beside them", MixedAlone, {L"Arc01.qvn", L"Patch.qv1"}, Recovery::Stopped,
         ArchivesEnd::Mixed, {L"Arc01.qvn", L"Patch.qv1"}},
        {"Arc04.dat of no edition, a stray staged file", NoEdition, {L"Arc01.qvo", L"Patch.qv2"},
         Recovery::Stopped, ArchivesEnd::Untouched, {L"Arc00.qvn", L"Arc01.qvo", L"Patch.qv2"}},
        {"a link to nothing in the lock's place", LockInTheWay, {L"Patch.qvl", L"Arc00.qvo"}, Recovery::Stopped,
         ArchivesEnd::Untouched, {L"Patch.qvl", L"Arc00.qvo"}},
        // Left to the patch, which names them before it writes.
        {"nothing of the patch's", NothingOfThePatch, {L"Arc00.qvn", L"Patch.qv1"}, Recovery::NothingToDo,
         ArchivesEnd::Untouched, {}},
    };
    const std::wstring folder = L"C:\\Games\\Quorvint";
    const VLib3::VPath dir(folder.c_str());
    InstallInfo info;
    info.installDir = dir;
    info.saveDir = dir;
    info.edition = EditionNormal;
    const std::size_t oldSizes[kArchiveCount] = {3000, 5000, 2017333};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRunning files(folder);
        for (int i = 0; i < kArchiveCount; ++i)
            files.Put(kArchiveNames[i], std::make_shared<const Bytes>(PatternBytes(oldSizes[i], i + 1)));
        const auto junk = std::make_shared<const Bytes>(PatternBytes(500, 3));
        switch (c.start) {
        case Interrupted:
            files.running = true;
            ASSERT_TRUE(ApplyPatchUsing(info, false, files, FindPayload).archivesMixed);
            files.running = false;
            break;
        case StrayStaged:
            files.Put(L"Arc04.qvn", junk);
            break;
        case MixedAlone:
            files.Put(L"Arc00.dat", std::make_shared<const Bytes>(PayloadBytes(133)));
            break;
        case NoEdition:
            files.Put(L"Arc04.dat", junk);
            files.Put(L"Arc00.qvn", junk);
            break;
        case LockInTheWay:
        case NothingOfThePatch:
            break;
        }
        for (const std::wstring& name : c.linksToNothing)
            files.PutLinkToNothing(name);
        const auto snapshot = [&] {
            std::map<std::wstring, std::pair<bool, Bytes>> seen;
            for (const auto& node : files.Held())
                seen[node.first] = {node.second.seenOnlyByCreation, node.second.bytes ? *node.second.bytes : Bytes()};
            return seen;
        };
        const auto before = snapshot();
        files.probes = 0;

        const RecoveryResult result = RecoverInterruptedPatch(dir, dir, files, FindPayload, false);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.archives, c.archives);
        Names named;
        for (const wchar_t* name : result.inTheWay)
            if (name)
                named.push_back(name);
        EXPECT_EQ(named, c.named);
        if (!named.empty()) {
            EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay);
            EXPECT_STREQ(result.problem.fileName, result.inTheWay[0]);
        }
        if (c.outcome == Recovery::NothingToDo) {
            EXPECT_EQ(files.probes, 0) << "a start with nothing of the patch's tried names";
        }
        for (const std::wstring& name : c.linksToNothing) {
            const auto link = files.Held().find(name);
            EXPECT_TRUE(link != files.Held().end() && link->second.seenOnlyByCreation)
                << "the link is gone: " << testing::PrintToString(name);
        }
        if (c.archives == ArchivesEnd::Untouched || c.archives == ArchivesEnd::Mixed) {
            EXPECT_TRUE(snapshot() == before) << "changed, with nothing ended";
        }

        // The player moves what was named: the next start is not stopped.
        for (const std::wstring& name : named)
            files.Held().erase(name);
        EXPECT_NE(RecoverInterruptedPatch(dir, dir, files, FindPayload, false).outcome, Recovery::Stopped);
    }
}

// An interrupted patch whose copy was replaced by a link to a file with the old bytes:
// the link is no copy of the patch's, so the undo does not begin (it could not put that
// archive back and would stop half-way, a new mix); the patch is completed from the
// program's own payloads and the link named.
TEST_F(LinkTest, ACopyThatIsALinkIsNotPutBack)
{
    // Stopped by the game after "Arc00.dat" and "Arc01.dat" went in, its undo refused too.
    RefusingReplace gameRunning(L"Arc04.dat", true);
    ASSERT_TRUE(ApplyPatchUsing(game.Info(), false, gameRunning, FindPayload).archivesMixed);
    const std::wstring target = Join(elsewhere, L"Arc00.qvo");
    ASSERT_TRUE(MoveFileExW(game.File(L"Arc00.qvo").c_str(), target.c_str(), 0));
    const Bytes old = ReadFileBytes(target);
    MakeSymbolicLink(game.File(L"Arc00.qvo"), target);

    const RecoveryResult result = RecoverInterruptedPatch(installDir, installDir);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.archives, ArchivesEnd::AllNew);
    EXPECT_STREQ(result.problem.fileName, L"Arc00.qvo");
    EXPECT_EQ(game.ArchivesNow(), Archives::New);
    ASSERT_TRUE(FileExists(target));
    EXPECT_TRUE(ReadFileBytes(target) == old);
    RemoveSymbolicLink(game.File(L"Arc00.qvo"));
}

// An interrupted patch to be completed, whose staged file is a link to a file with its
// payload: that file is not moved into the game (Wine would move it, not the link); the
// link is named, and the patch stays incomplete until it is moved away.
TEST_F(LinkTest, AStagedFileThatIsALinkIsNotPutIn)
{
    RefusingReplace gameRunning(L"Arc01.dat", true);
    ASSERT_TRUE(ApplyPatchUsing(game.Info(), false, gameRunning, FindPayload).archivesMixed);
    ASSERT_TRUE(DeleteFileW(game.File(L"Patch.qv2").c_str()));  // no journal: only forward is left
    const std::wstring target = Join(elsewhere, L"Arc01.qvn");
    ASSERT_TRUE(MoveFileExW(game.File(L"Arc01.qvn").c_str(), target.c_str(), 0));
    MakeSymbolicLink(game.File(L"Arc01.qvn"), target);

    RecoveryResult result = RecoverInterruptedPatch(installDir, installDir);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay);
    // Named with the copies that no journal proves, all at once.
    EXPECT_TRUE(std::any_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                            [](const wchar_t* name) { return name && std::wstring(name) == L"Arc01.qvn"; }));
    EXPECT_EQ(result.archives, ArchivesEnd::Mixed);
    ASSERT_TRUE(FileExists(target));
    EXPECT_TRUE(ReadFileBytes(target) == PayloadBytes(134));

    RemoveSymbolicLink(game.File(L"Arc01.qvn"));
    result = RecoverInterruptedPatch(installDir, installDir);
    EXPECT_EQ(result.outcome, Recovery::Stopped);  // the copies, with no journal to prove them
    EXPECT_EQ(game.ArchivesNow(), Archives::New);
}

// A save that is a link is not removed, nor what it points to, also where what it points
// to lies at a long path (whose kind Wine cannot tell); the patch goes in.
TEST_F(LinkTest, ASaveThatIsALinkStays)
{
    const std::wstring deep = MakeDeepFolder(elsewhere, 300);
    const struct {
        const wchar_t* name;
        std::wstring target;
    } cases[] = {{L"save07.dat", Join(elsewhere, L"save07.dat")}, {L"save00.dat", Join(deep, L"save00.dat")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const Bytes bytes = PatternBytes(64, 7);
        WriteFileBytes(c.target, bytes);
        ASSERT_TRUE(DeleteFileW(game.File(c.name).c_str()));
        MakeSymbolicLink(game.File(c.name), c.target);

        EXPECT_FALSE(ApplyPatch(game.Info(), true).Failed());
        EXPECT_EQ(game.ArchivesNow(), Archives::New);
        ASSERT_TRUE(FileExists(c.target)) << "removed through the link";
        EXPECT_TRUE(ReadFileBytes(c.target) == bytes);
        EXPECT_TRUE(FileExists(game.File(c.name)));
        EXPECT_FALSE(FileExists(game.File(L"save42.dat")));
        RemoveSymbolicLink(game.File(c.name));
        game.WriteAgain();
    }
}

// The game folder reached through a link to a long path, with short links inside under
// the patch's names and a save's: nothing they point to is removed, moved or written,
// and the archives stay as they were. Wine 8 cannot tell what any name in such a folder
// is, so there the patch does not go in at all; on Windows only the links would stand in
// the way, which Wine cannot show.
TEST_F(LinkTest, AGameFolderReachedThroughALinkToALongPathLosesNothing)
{
    const std::wstring deepGame = Join(MakeDeepFolder(elsewhere, 300), L"Game");
    MakeFolders(deepGame);
    const std::wstring linked = Join(temp.Path(), L"Linked");
    MakeSymbolicLink(linked, deepGame);
    TestGame linkedGame(linked, EditionNormal, kWithSaves);
    const struct {
        const wchar_t* name;
        Bytes bytes;
    } links[] = {{L"Arc00.qvo", ReadFileBytes(linkedGame.File(L"Arc00.dat"))},
                 {L"Arc04.qvn", PayloadBytes(135)},
                 {L"save00.dat", PatternBytes(64, 9)}};
    for (const auto& link : links) {
        WriteFileBytes(Join(elsewhere, link.name), link.bytes);
        DeleteFileW(linkedGame.File(link.name).c_str());
        MakeSymbolicLink(linkedGame.File(link.name), Join(elsewhere, link.name));
    }

    const VLib3::VPath linkedDir(linked.c_str());
    const RecoveryResult result = RecoverInterruptedPatch(linkedDir, linkedDir);
    const PatchResult applied = result.outcome == Recovery::NothingToDo
                                    ? ApplyPatchUsing(linkedGame.Info(), true, Files(), FindPayload)
                                    : result.problem;
    EXPECT_TRUE(applied.Failed());
    EXPECT_EQ(linkedGame.ArchivesNow(), Archives::Old);
    for (const auto& link : links) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(link.name)));
        ASSERT_TRUE(FileExists(Join(elsewhere, link.name))) << "removed or moved through the link";
        EXPECT_TRUE(ReadFileBytes(Join(elsewhere, link.name)) == link.bytes);
        RemoveSymbolicLink(linkedGame.File(link.name));
    }
    for (const std::wstring& save : SampleSaveNames())
        EXPECT_TRUE(save == L"save00.dat" || FileExists(linkedGame.File(save.c_str()))) << testing::PrintToString(save);
    RemoveSymbolicLink(linked);
}

// A folder of the lock's name is no lock and no other copy running: it is named.
TEST_F(LinkTest, AFolderOfTheLocksNameIsNamed)
{
    ASSERT_TRUE(CreateDirectoryW(game.File(L"Patch.qvl").c_str(), nullptr));
    const PatchResult result = RunOnce(true);
    EXPECT_EQ(result.failure, PatchFailure::InTheWay);
    EXPECT_STREQ(result.fileName, L"Patch.qvl");
    game.ExpectArchivesUnchanged();
    RemoveDirectoryW(game.File(L"Patch.qvl").c_str());
}

} // namespace
