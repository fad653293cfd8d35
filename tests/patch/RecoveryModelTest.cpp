// Every state a recovery can meet, counted: what each archive holds, what lies beside
// them and which journal, run in memory through the file layer and checked against what
// must hold whatever the state: never a mix behind a claim, nothing unproven removed or
// written through, the old bytes kept until the patch is complete, the saves only under
// the journal of the run that chose them, every file in the way named at once, and the
// next run with nothing to do.
#include "host/HostHash.h"
#include "patch/Journal.h"
#include "patch/PatchRecovery.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

enum class Archive { Old, New, Other, Link, Absent };
enum class Staged { Absent, Payload, Half, Other };
enum class Copy { Absent, Old, Other };
enum class Journal {
    None,
    Preparing,             // "Patch.qv1" of a patch before any replace
    Replacing,             // "Patch.qv2"
    ReplacingSaves,        // the same, the player having asked to remove the saves
    SavesOfAnotherFolder,  // the same, written by a run of another account
    Damaged,               // "Patch.qv2" with one byte changed
    Completing,            // a recovery's own, before it completes
    Planted,               // verified, "no archive was there before", saves to go
};

struct State {
    Archive archives[kArchiveCount];
    Staged staged[kArchiveCount];
    Copy copies[kArchiveCount - 1];
    Journal journal;
    bool savesAllowed;
};

using Shared = std::shared_ptr<const Bytes>;

class RecoveryModel : public testing::Test {
protected:
    void SetUp() override
    {
        const std::uint16_t ids[kArchiveCount] = {133, 134, 135};
        const std::size_t oldSizes[kArchiveCount] = {3000, 5000, 2017333};
        for (int i = 0; i < kArchiveCount; ++i) {
            old[i] = std::make_shared<const Bytes>(PatternBytes(oldSizes[i], 1 + i));
            payload[i] = std::make_shared<const Bytes>(PayloadBytes(ids[i]));
            half[i] = std::make_shared<const Bytes>(payload[i]->begin(), payload[i]->begin() + payload[i]->size() / 2);
        }
        // Another edition's payload of the same size, and bytes of the payload's size that are not it.
        other[0] = std::make_shared<const Bytes>(PayloadBytes(129));
        other[1] = std::make_shared<const Bytes>(PatternBytes(payload[1]->size(), 7));
        junk = std::make_shared<const Bytes>(PatternBytes(700, 9));
        save = std::make_shared<const Bytes>(PatternBytes(100, 20));

        JournalContents truth;
        truth.edition = EditionNormal;
        ASSERT_TRUE(SaveFolderMark(dir, truth.saveFolder));
        for (int i = 0; i + 1 < kArchiveCount; ++i) {
            truth.archives[i].existed = true;
            truth.archives[i].size = static_cast<std::uint32_t>(old[i]->size());
            ASSERT_TRUE(host::ComputeSha256(old[i]->data(), old[i]->size(), truth.archives[i].sha256));
        }
        truth.archives[kArchiveCount - 1].existed = true;
        journals[static_cast<int>(Journal::Preparing)] = Encoded(truth);
        journals[static_cast<int>(Journal::Replacing)] = Encoded(truth);
        JournalContents saves = truth;
        saves.removeSaves = true;
        journals[static_cast<int>(Journal::ReplacingSaves)] = Encoded(saves);
        JournalContents elsewhere = saves;
        ASSERT_TRUE(SaveFolderMark(VLib3::VPath(L"C:\\Users\\other\\AppData\\Roaming\\Quorvint"), elsewhere.saveFolder));
        journals[static_cast<int>(Journal::SavesOfAnotherFolder)] = Encoded(elsewhere);
        Bytes damaged = *Encoded(truth);
        damaged[damaged.size() / 2] ^= 0x10;
        journals[static_cast<int>(Journal::Damaged)] = std::make_shared<const Bytes>(damaged);
        JournalContents completing;
        completing.edition = EditionNormal;
        completing.completing = true;
        journals[static_cast<int>(Journal::Completing)] = Encoded(completing);
        JournalContents planted;
        planted.edition = EditionNormal;
        planted.removeSaves = true;
        journals[static_cast<int>(Journal::Planted)] = Encoded(planted);
    }

    Shared Encoded(const JournalContents& contents)
    {
        MemoryFiles scratch(folder);
        EXPECT_FALSE(WriteJournal(scratch, PatchPathsIn(dir), contents).Failed());
        return scratch.Held().at(L"Patch.qv1").bytes;
    }

    // The folder of the state; the names whose bytes nothing proves the patch's own go into precious.
    MemoryFiles Folder(const State& s, std::set<std::wstring, NoCase>& precious) const
    {
        MemoryFiles files(folder);
        files.Put(L"save00.dat", save);
        files.Put(L"Qsave01.dat", save);
        for (int i = 0; i < kArchiveCount; ++i) {
            const std::wstring archive = kArchiveNames[i];
            switch (s.archives[i]) {
            case Archive::Old: files.Put(archive, old[i]); break;
            case Archive::New: files.Put(archive, payload[i]); break;
            case Archive::Other: files.Put(archive, other[i]); break;
            case Archive::Link: files.PutKind(archive, host::NameKind::Link); precious.insert(archive); break;
            case Archive::Absent: break;
            }
            const std::wstring staged = kStagedNames[i];
            switch (s.staged[i]) {
            case Staged::Payload: files.Put(staged, payload[i]); break;
            case Staged::Half: files.Put(staged, half[i]); break;
            case Staged::Other: files.Put(staged, junk); precious.insert(staged); break;
            case Staged::Absent: break;
            }
        }
        for (int i = 0; i + 1 < kArchiveCount; ++i) {
            if (s.copies[i] == Copy::Old)
                files.Put(kCopyNames[i], old[i]);
            if (s.copies[i] == Copy::Other) {
                files.Put(kCopyNames[i], junk);
                precious.insert(kCopyNames[i]);
            }
        }
        if (s.journal != Journal::None) {
            const bool preparing = s.journal == Journal::Preparing || s.journal == Journal::Completing;
            const std::wstring name = preparing ? kPreparingName : kReplacingName;
            files.Put(name, journals[static_cast<int>(s.journal)]);
            if (s.journal == Journal::Damaged)
                precious.insert(name);
        }
        return files;
    }

    enum class Now { Old, New, NoneNew, Mixed };
    Now ArchivesNow(const MemoryFiles& files) const
    {
        int fresh = 0;
        int asOld = 0;
        for (int i = 0; i < kArchiveCount; ++i) {
            const auto found = files.Held().find(kArchiveNames[i]);
            const bool file = found != files.Held().end() && found->second.bytes;
            fresh += file && *found->second.bytes == *payload[i] ? 1 : 0;
            asOld += file && *found->second.bytes == *old[i] ? 1 : 0;
        }
        return fresh == kArchiveCount ? Now::New
               : asOld == kArchiveCount ? Now::Old
               : fresh == 0             ? Now::NoneNew
                                        : Now::Mixed;
    }

    static bool Holds(const MemoryFiles& files, const wchar_t* name, const Bytes& bytes)
    {
        const auto found = files.Held().find(name);
        return found != files.Held().end() && found->second.bytes && *found->second.bytes == bytes;
    }

    void Check(const State& s)
    {
        std::set<std::wstring, NoCase> precious;
        MemoryFiles files = Folder(s, precious);
        const MemoryFiles::Nodes before = files.Held();
        const RecoveryResult result = Recover(files, s.savesAllowed);
        const Now now = ArchivesNow(files);
        // Every state falls under a row of the table, which the log names.
        EXPECT_TRUE(result.row && *result.row);

        // Never a mix, nor anything but what the disk shows, behind a claim.
        const Recovery claim = result.outcome == Recovery::Stopped ? result.archives : result.outcome;
        if (claim == Recovery::Completed) {
            EXPECT_EQ(now, Now::New);
        }
        if (claim == Recovery::Undone) {
            EXPECT_EQ(now, Now::Old);
        }
        if (result.outcome != Recovery::Stopped) {
            EXPECT_NE(now, Now::Mixed);
        }
        if (result.outcome == Recovery::Stopped && result.archives == Recovery::NothingToDo &&
            result.problem.failure == PatchFailure::InTheWay) {
            EXPECT_TRUE(files.Held().size() == before.size() &&
                        std::equal(before.begin(), before.end(), files.Held().begin(), [](const auto& a, const auto& b) {
                            return a.first == b.first && a.second.kind == b.second.kind && a.second.bytes == b.second.bytes;
                        }))
                << "changed while stopped";
            EXPECT_EQ(result.problem.archivesMixed, now == Now::Mixed);
        }
        // Nothing unproven removed, moved or written through; every one of them named.
        for (const std::wstring& name : precious) {
            const auto was = before.find(name);
            const auto is = files.Held().find(name);
            EXPECT_TRUE(is != files.Held().end() && is->second.kind == was->second.kind &&
                        is->second.bytes == was->second.bytes)
                << "touched: " << testing::PrintToString(name);
            EXPECT_EQ(result.outcome, Recovery::Stopped);
            EXPECT_TRUE(std::any_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                                    [&](const wchar_t* named) { return named && name == named; }))
                << "not named: " << testing::PrintToString(name);
        }
        // The old bytes stay, in the archive or its copy, until every archive is new.
        for (int i = 0; now != Now::New && i + 1 < kArchiveCount; ++i) {
            const bool had = s.archives[i] == Archive::Old || s.copies[i] == Copy::Old;
            EXPECT_TRUE(!had || Holds(files, kArchiveNames[i], *old[i]) || Holds(files, kCopyNames[i], *old[i]))
                << "old bytes lost: " << testing::PrintToString(kArchiveNames[i]);
        }
        // The saves go only under the journal of the run that chose it, when allowed, once
        // every archive is new; and the result says so.
        const bool savesGone = !files.Held().count(L"save00.dat");
        EXPECT_EQ(savesGone, !files.Held().count(L"Qsave01.dat"));
        EXPECT_EQ(result.savesRemoved, savesGone);
        if (savesGone) {
            EXPECT_EQ(s.journal, Journal::ReplacingSaves);
            EXPECT_TRUE(s.savesAllowed);
            EXPECT_EQ(now, Now::New);
        }

        // The next run: nothing to do, or, once the player moved every file named, an end.
        if (result.outcome == Recovery::Stopped && result.problem.failure == PatchFailure::InTheWay) {
            bool archiveMoved = false;
            for (const wchar_t* named : result.inTheWay) {
                if (!named)
                    continue;
                EXPECT_EQ(files.Held().count(named), 1u) << "named, but not there: " << testing::PrintToString(named);
                archiveMoved = archiveMoved || std::wstring(named).find(L".dat") != std::wstring::npos;
                files.Held().erase(named);
            }
            const RecoveryResult after = Recover(files, s.savesAllowed);
            // Moving an archive away changes the game itself: what it shows then is named anew.
            if (!archiveMoved) {
                EXPECT_NE(after.outcome, Recovery::Stopped) << Named(result) << "; then " << Named(after);
            }
            if (after.outcome == Recovery::Stopped)
                return;
        }
        EXPECT_EQ(Recover(files, s.savesAllowed).outcome, Recovery::NothingToDo);
        for (const auto& node : files.Held())
            EXPECT_EQ(node.first.find(L".qv"), std::wstring::npos) << "left behind: " << testing::PrintToString(node.first);
    }

    // No folder on the disk: the lock is the one thing the recovery takes there.
    const std::wstring folder = L"C:\\Games\\Quorvint";
    VLib3::VPath dir{folder.c_str()};
    RecoveryResult Recover(MemoryFiles& files, bool savesAllowed)
    {
        return RecoverHoldingLock(files, PatchPathsIn(dir), dir, FindPayload, false, savesAllowed);
    }
    static std::string Named(const RecoveryResult& result)
    {
        std::string text = "outcome " + std::to_string(static_cast<int>(result.outcome)) + " failure " +
                           std::to_string(static_cast<int>(result.problem.failure)) + " named";
        for (const wchar_t* name : result.inTheWay)
            if (name)
                text += " " + testing::PrintToString(name);
        return text;
    }
    Shared old[kArchiveCount], payload[kArchiveCount], half[kArchiveCount], other[kArchiveCount - 1], junk, save;
    Shared journals[8];
};

TEST_F(RecoveryModel, EveryStateEndsWholeOrNamesWhatIsInTheWay)
{
    // The first archive takes every state; the second and the last what tells them apart
    // from it (the last archive's payload is 2 MB: each of its states costs the most).
    const Archive firstArchive[] = {Archive::Old, Archive::New, Archive::Other, Archive::Link, Archive::Absent};
    const Archive secondArchive[] = {Archive::Old, Archive::New};
    const Archive lastArchive[] = {Archive::Old, Archive::New};
    const Staged staged[] = {Staged::Absent, Staged::Payload, Staged::Half, Staged::Other};
    const Staged secondStaged[] = {Staged::Absent, Staged::Half};
    const Staged lastStaged[] = {Staged::Absent};
    const Copy copies[] = {Copy::Absent, Copy::Old, Copy::Other};
    const Copy secondCopies[] = {Copy::Absent, Copy::Old};
    int states = 0;
    for (Archive a0 : firstArchive)
        for (Archive a1 : secondArchive)
            for (Archive a4 : lastArchive)
                for (Staged s0 : staged)
                    for (Staged s1 : secondStaged)
                        for (Staged s4 : lastStaged)
                            for (Copy c0 : copies)
                                for (Copy c1 : secondCopies)
                                    for (int j = 0; j < 8; ++j) {
                                        const State s = {{a0, a1, a4}, {s0, s1, s4}, {c0, c1}, static_cast<Journal>(j),
                                                         states % 2 == 0};
                                        SCOPED_TRACE(testing::Message()
                                                     << "archives " << int(a0) << int(a1) << int(a4) << " staged "
                                                     << int(s0) << int(s1) << int(s4) << " copies " << int(c0)
                                                     << int(c1) << " journal " << j << " saves allowed "
                                                     << s.savesAllowed);
                                        Check(s);
                                        ++states;
                                        if (HasFailure())
                                            return;
                                    }
    RecordProperty("states", states);
}

// A recovery killed at each of its own changes, the write it falls on half done: its
// completion is journaled like the patch, so the next start ends it with nothing left
// for the player to move.
TEST_F(RecoveryModel, ARecoveryKilledAtAnyChangeEndsAtTheNextStart)
{
    const State starts[] = {
        // "Arc04.dat" new, the others old, nothing beside: a restored backup.
        {{Archive::Old, Archive::Old, Archive::New}, {}, {}, Journal::None, true},
        // "Arc00.dat" new and nothing to undo it by.
        {{Archive::New, Archive::Old, Archive::Old}, {}, {}, Journal::None, true},
        // A patch stopped after its first replace, with its journal and copies.
        {{Archive::New, Archive::Old, Archive::Old}, {Staged::Absent, Staged::Payload, Staged::Payload},
         {Copy::Old, Copy::Old}, Journal::ReplacingSaves, true},
        // The same without its copies: completed.
        {{Archive::New, Archive::Old, Archive::Old}, {Staged::Absent, Staged::Payload, Staged::Payload}, {},
         Journal::Replacing, true},
    };
    for (const State& start : starts) {
        for (int cut = 0;; ++cut) {
            SCOPED_TRACE(testing::Message() << "archives " << int(start.archives[0]) << int(start.archives[1])
                                            << int(start.archives[2]) << ", killed after " << cut << " changes");
            std::set<std::wstring, NoCase> precious;
            MemoryFiles files = Folder(start, precious);
            files.KillAfter(cut);
            Recover(files, start.savesAllowed);
            if (!files.Killed())
                break;
            files.KillAfter(-1);
            const RecoveryResult next = Recover(files, start.savesAllowed);
            if (next.outcome == Recovery::Stopped) {
                // Killed inside the write of its journal, which then proves nothing, as
                // after a patch killed there: that one file is named.
                EXPECT_EQ(cut, 1) << Named(next);
                EXPECT_STREQ(next.inTheWay[0], L"Patch.qv1");
                EXPECT_EQ(next.inTheWay[1], nullptr);
                continue;
            }
            const Now now = ArchivesNow(files);
            EXPECT_TRUE(now == Now::New || now == Now::Old);
            for (const auto& node : files.Held())
                EXPECT_EQ(node.first.find(L".qv"), std::wstring::npos)
                    << "left behind: " << testing::PrintToString(node.first);
            if (HasFailure())
                return;
        }
    }
}

// A completion writes only payloads that are whole: a damaged program stops it, names
// the archive, and leaves the archives as they were.
TEST_F(RecoveryModel, ACompletionWritesNoDamagedPayload)
{
    const Bytes damaged = [] {
        Bytes bytes = PayloadBytes(134);
        bytes[bytes.size() / 2] ^= 0x01;
        return bytes;
    }();
    const PayloadLookup lookup = [&](std::uint16_t id) {
        return id == 134 ? Payload{static_cast<std::uint32_t>(damaged.size()), damaged.data()} : FindPayload(id);
    };
    std::set<std::wstring, NoCase> precious;
    MemoryFiles files = Folder({{Archive::Old, Archive::Old, Archive::New}, {}, {}, Journal::None, true}, precious);
    const RecoveryResult result = RecoverHoldingLock(files, PatchPathsIn(dir), dir, lookup, false, true);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.problem.failure, PatchFailure::DamagedProgram);
    EXPECT_STREQ(result.problem.fileName, L"Arc01.dat");
    EXPECT_TRUE(Holds(files, L"Arc01.dat", *old[1]));
    EXPECT_FALSE(Holds(files, L"Arc01.qvn", damaged));
}

// The journal stays while any file it stands over does: a copy that cannot be removed
// now keeps it, so the next start still proves that copy.
class RefusingRemove : public MemoryFiles {
public:
    using MemoryFiles::MemoryFiles;
    Status Remove(const wchar_t* path) override
    {
        const std::wstring text = path;
        return text.substr(text.rfind(L'\\') + 1) == L"Arc01.qvo" ? Status::InUse : MemoryFiles::Remove(path);
    }
};

TEST_F(RecoveryModel, TheJournalStaysWhileOneOfItsFilesDoes)
{
    std::set<std::wstring, NoCase> precious;
    const MemoryFiles state = Folder({{Archive::New, Archive::Old, Archive::Old},
                                       {Staged::Absent, Staged::Payload, Staged::Absent},
                                       {Copy::Old, Copy::Old},
                                       Journal::Replacing,
                                       true},
                                      precious);
    RefusingRemove files(folder);
    files.Held() = state.Held();
    const RecoveryResult result = Recover(files, true);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.problem.failure, PatchFailure::InUse);
    EXPECT_STREQ(result.problem.fileName, L"Arc01.qvo");
    EXPECT_EQ(ArchivesNow(files), Now::Old);
    EXPECT_EQ(files.Held().count(L"Patch.qv2"), 1u);
}

} // namespace
