// Every state a recovery can meet, counted: what each archive holds, what lies beside
// them and which journal, run in memory through the file layer and checked against what
// must hold whatever the state: never a mix behind a claim, nothing unproven removed or
// written through, the old bytes kept until the patch is complete, the saves only under
// the journal of the run that chose them and only those it lists with the bytes they had,
// every file in the way named at once, and the next run with nothing to do.
#include "host/HostHash.h"
#include "patch/Journal.h"
#include "patch/PatchRecovery.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
    OtherEdition,          // "Patch.qv2" whole, but of the other edition
};
constexpr int kJournals = 9;
// The saves beside a journal that lists save00.dat and Qsave01.dat with their bytes.
enum class Saves {
    None,          // no save at all
    Unchanged,     // both as listed
    Changed,       // save00.dat rewritten since, of the same size
    WrittenAfter,  // save00.dat removed, and save02.dat written since, of the very bytes listed
};
constexpr int kSaves = 4;

struct State {
    Archive archives[kArchiveCount];
    Staged staged[kArchiveCount];
    Copy copies[kArchiveCount];
    Journal journal;
    bool savesAllowed;
    Edition edition = EditionNormal;
    bool lockInTheWay = false;  // a file of the lock's name that is no lock
    Saves saves = Saves::Unchanged;
};

// The state of that number, counting every axis at its full range.
constexpr std::uint64_t kStates = 5 * 5 * 5 * 4 * 4 * 4 * 3 * 3 * 3 * kJournals * 2 * 2 * 2 * kSaves;
State StateNumber(std::uint64_t number)
{
    auto digit = [&number](int values) {
        const int value = static_cast<int>(number % values);
        number /= values;
        return value;
    };
    State s{};
    for (Archive& archive : s.archives)
        archive = static_cast<Archive>(digit(5));
    for (Staged& staged : s.staged)
        staged = static_cast<Staged>(digit(4));
    for (Copy& copy : s.copies)
        copy = static_cast<Copy>(digit(3));
    s.journal = static_cast<Journal>(digit(kJournals));
    s.savesAllowed = digit(2) == 1;
    s.lockInTheWay = digit(2) == 1;
    s.edition = digit(2) == 1 ? EditionBonus : EditionNormal;
    s.saves = static_cast<Saves>(digit(kSaves));
    return s;
}

std::string Described(const State& s)
{
    std::string text = s.edition == EditionBonus ? "bonus; archives " : "normal; archives ";
    for (Archive archive : s.archives)
        text += std::to_string(static_cast<int>(archive));
    text += " staged ";
    for (Staged staged : s.staged)
        text += std::to_string(static_cast<int>(staged));
    text += " copies ";
    for (Copy copy : s.copies)
        text += std::to_string(static_cast<int>(copy));
    return text + " journal " + std::to_string(static_cast<int>(s.journal)) + " saves allowed " +
           std::to_string(s.savesAllowed) + " lock in the way " + std::to_string(s.lockInTheWay) + " saves " +
           std::to_string(static_cast<int>(s.saves));
}

using Shared = std::shared_ptr<const Bytes>;

// Files of the model are compared by their buffers first: most are the very buffers
// the model put there, and a payload is megabytes.
bool SameBytes(const Shared& a, const Bytes& b)
{
    return a && (a.get() == &b || *a == b);
}

class RecoveryModel : public testing::Test {
protected:
    // What the files of one edition hold.
    struct EditionFiles {
        Shared old[kArchiveCount], payload[kArchiveCount], half[kArchiveCount], other[kArchiveCount];
        Shared journals[kJournals];
    };

    void SetUp() override
    {
        junk = std::make_shared<const Bytes>(PatternBytes(700, 9));
        save = std::make_shared<const Bytes>(PatternBytes(100, 20));
        changedSave = std::make_shared<const Bytes>(PatternBytes(100, 21));
        const Edition editions[] = {EditionNormal, EditionBonus};
        const std::size_t oldArc04[] = {2017333, 2017084};
        for (int e = 0; e < 2; ++e) {
            EditionFiles& f = editions_[e];
            const PayloadSet& set = *FindPayloadSet(editions[e]);
            const PayloadSet& otherSet = *FindPayloadSet(editions[1 - e]);
            const std::size_t oldSizes[kArchiveCount] = {3000, 5000, oldArc04[e]};
            for (int i = 0; i < kArchiveCount; ++i) {
                f.old[i] = std::make_shared<const Bytes>(PatternBytes(oldSizes[i], 1 + i + 10 * e));
                f.payload[i] = std::make_shared<const Bytes>(PayloadBytes(set.entries[i].payloadId));
                f.half[i] = std::make_shared<const Bytes>(f.payload[i]->begin(),
                                                          f.payload[i]->begin() + f.payload[i]->size() / 2);
            }
            // The other edition's payload of the same size, bytes of the payload's size that
            // are not it, and an "Arc04.dat" of no edition.
            f.other[0] = std::make_shared<const Bytes>(PayloadBytes(otherSet.entries[0].payloadId));
            f.other[1] = std::make_shared<const Bytes>(PatternBytes(f.payload[1]->size(), 7));
            f.other[2] = std::make_shared<const Bytes>(PatternBytes(700, 8));
            EncodeJournals(editions[e], f);
        }
        auto interned = std::make_shared<MemoryFiles::Buffers>();
        for (const EditionFiles& f : editions_)
            for (const Shared* known : {f.payload, f.old, f.half})
                interned->insert(interned->end(), known, known + kArchiveCount);
        interned_ = std::move(interned);
        for (const EditionFiles& f : editions_) {
            for (int i = 0; i < kArchiveCount; ++i)
                modelBuffers_.insert({f.old[i].get(), f.payload[i].get(), f.half[i].get(), f.other[i].get()});
            for (const Shared& journal : f.journals)
                modelBuffers_.insert(journal.get());
        }
        modelBuffers_.insert({junk.get(), save.get(), changedSave.get()});
    }

    void EncodeJournals(Edition edition, EditionFiles& f)
    {
        JournalContents truth;
        truth.edition = edition;
        ASSERT_TRUE(SaveFolderMark(dir, truth.saveFolder));
        for (int i = 0; i + 1 < kArchiveCount; ++i) {
            truth.archives[i].existed = true;
            truth.archives[i].size = static_cast<std::uint32_t>(f.old[i]->size());
            ASSERT_TRUE(host::ComputeSha256(f.old[i]->data(), f.old[i]->size(), truth.archives[i].sha256));
        }
        truth.archives[kArchiveCount - 1].existed = true;
        Shared* journals = f.journals;
        journals[static_cast<int>(Journal::Preparing)] = Encoded(truth);
        journals[static_cast<int>(Journal::Replacing)] = Encoded(truth);
        JournalContents saves = truth;
        saves.removeSaves = true;
        ListSaves(saves);
        journals[static_cast<int>(Journal::ReplacingSaves)] = Encoded(saves);
        JournalContents elsewhere = saves;
        ASSERT_TRUE(SaveFolderMark(VLib3::VPath(L"C:\\Users\\other\\AppData\\Roaming\\Quorvint"), elsewhere.saveFolder));
        journals[static_cast<int>(Journal::SavesOfAnotherFolder)] = Encoded(elsewhere);
        Bytes damaged = *Encoded(truth);
        damaged[damaged.size() / 2] ^= 0x10;
        journals[static_cast<int>(Journal::Damaged)] = std::make_shared<const Bytes>(damaged);
        JournalContents completing;
        completing.edition = edition;
        completing.completing = true;
        journals[static_cast<int>(Journal::Completing)] = Encoded(completing);
        JournalContents planted;
        planted.edition = edition;
        planted.removeSaves = true;
        ListSaves(planted);
        journals[static_cast<int>(Journal::Planted)] = Encoded(planted);
        JournalContents another = saves;
        another.edition = edition == EditionNormal ? EditionBonus : EditionNormal;
        journals[static_cast<int>(Journal::OtherEdition)] = Encoded(another);
    }

    // save00.dat and Qsave01.dat, as a patch found them.
    void ListSaves(JournalContents& journal) const
    {
        for (int slot : {kSave00, kQsave01}) {
            journal.saves.found[slot] = true;
            journal.saves.bytes[slot].size = save->size();
            ASSERT_TRUE(host::ComputeSha256(save->data(), save->size(), journal.saves.bytes[slot].sha256));
        }
    }
    static constexpr int kSave00 = 0, kQsave01 = 3;

    Shared Encoded(const JournalContents& contents)
    {
        MemoryFiles scratch(folder);
        EXPECT_FALSE(WriteJournal(scratch, paths, contents).Failed());
        return scratch.Held().at(L"Patch.qv1").bytes;
    }

    const EditionFiles& Of(const State& s) const { return editions_[s.edition == EditionBonus ? 1 : 0]; }

    // The folder of the state; the names whose bytes nothing proves the patch's own go into precious.
    MemoryFiles Folder(const State& s, std::set<std::wstring, NoCase>& precious) const
    {
        const EditionFiles& f = Of(s);
        MemoryFiles files(folder);
        if (s.saves == Saves::Unchanged)
            files.Put(L"save00.dat", save);
        if (s.saves == Saves::Changed)
            files.Put(L"save00.dat", changedSave);
        if (s.saves == Saves::WrittenAfter)
            files.Put(L"save02.dat", save);
        if (s.saves != Saves::None)
            files.Put(L"Qsave01.dat", save);
        for (int i = 0; i < kArchiveCount; ++i) {
            const std::wstring archive = kArchiveNames[i];
            switch (s.archives[i]) {
            case Archive::Old: files.Put(archive, f.old[i]); break;
            case Archive::New: files.Put(archive, f.payload[i]); break;
            case Archive::Other: files.Put(archive, f.other[i]); break;
            case Archive::Link: files.PutKind(archive, host::NameKind::Link); precious.insert(archive); break;
            case Archive::Absent: break;
            }
            const std::wstring staged = kStagedNames[i];
            switch (s.staged[i]) {
            case Staged::Payload: files.Put(staged, f.payload[i]); break;
            case Staged::Half: files.Put(staged, f.half[i]); break;
            case Staged::Other: files.Put(staged, junk); precious.insert(staged); break;
            case Staged::Absent: break;
            }
            // The last archive is never copied: no copy of it proves anything.
            const std::wstring copy = kCopyNames[i];
            if (s.copies[i] == Copy::Old)
                files.Put(copy, f.old[i]);
            if (s.copies[i] == Copy::Other)
                files.Put(copy, junk);
            if (s.copies[i] == Copy::Other || (s.copies[i] == Copy::Old && i + 1 == kArchiveCount))
                precious.insert(copy);
        }
        if (s.journal != Journal::None) {
            const bool preparing = s.journal == Journal::Preparing || s.journal == Journal::Completing;
            const std::wstring name = preparing ? kPreparingName : kReplacingName;
            files.Put(name, f.journals[static_cast<int>(s.journal)]);
            if (s.journal == Journal::Damaged || s.journal == Journal::OtherEdition)
                precious.insert(name);
        }
        if (s.lockInTheWay) {
            files.Put(kLockName, junk);
            precious.insert(kLockName);
        }
        return files;
    }

    // "Arc04.dat" holds bytes of an edition: its old ones or its payload.
    static bool HasEdition(const State& s)
    {
        const Archive last = s.archives[kArchiveCount - 1];
        return last == Archive::Old || last == Archive::New;
    }

    enum class Now { Old, New, NoneNew, Mixed };
    Now ArchivesNow(const MemoryFiles& files, const State& s) const
    {
        const EditionFiles& f = Of(s);
        int fresh = 0;
        int asOld = 0;
        for (int i = 0; i < kArchiveCount; ++i) {
            const auto found = files.Held().find(kArchiveNames[i]);
            const bool file = found != files.Held().end();
            fresh += file && SameBytes(found->second.bytes, *f.payload[i]) ? 1 : 0;
            asOld += file && SameBytes(found->second.bytes, *f.old[i]) ? 1 : 0;
        }
        return fresh == kArchiveCount ? Now::New
               : asOld == kArchiveCount ? Now::Old
               : fresh == 0             ? Now::NoneNew
                                        : Now::Mixed;
    }

    static bool Holds(const MemoryFiles& files, const wchar_t* name, const Bytes& bytes)
    {
        const auto found = files.Held().find(name);
        return found != files.Held().end() && SameBytes(found->second.bytes, bytes);
    }

    // The row of the table that decided, or null for none.
    const char* Check(const State& s)
    {
        std::set<std::wstring, NoCase> precious;
        MemoryFiles files = Folder(s, precious);
        files.ShareWrites(interned_);
        const MemoryFiles::Nodes before = files.Held();
        const RecoveryResult result = Recover(files, s.savesAllowed);
        Interned(files);
        const Now now = ArchivesNow(files, s);
        // Every state falls under a row of the table, which the log names.
        EXPECT_TRUE(result.row && *result.row);

        // Never a mix, nor anything but what the disk shows, behind a claim.
        if (result.archives == ArchivesEnd::AllNew) {
            EXPECT_EQ(now, Now::New);
        }
        if (result.archives == ArchivesEnd::AllOld) {
            EXPECT_EQ(now, Now::Old);
        }
        // Without an edition no archive is new or old to the recovery.
        if (HasEdition(s)) {
            EXPECT_EQ(result.archives == ArchivesEnd::Mixed, now == Now::Mixed);
        }
        if (result.outcome == Recovery::Completed) {
            EXPECT_EQ(result.archives, ArchivesEnd::AllNew);
        }
        if (result.outcome == Recovery::Undone) {
            EXPECT_EQ(result.archives, ArchivesEnd::AllOld);
        }
        if (result.outcome != Recovery::Stopped) {
            EXPECT_NE(now, Now::Mixed);
        }
        const bool untouched = result.archives == ArchivesEnd::Untouched || result.archives == ArchivesEnd::Mixed;
        if (result.outcome == Recovery::Stopped && untouched && result.problem.failure == PatchFailure::InTheWay) {
            EXPECT_TRUE(files.Held().size() == before.size() &&
                        std::equal(before.begin(), before.end(), files.Held().begin(), [](const auto& a, const auto& b) {
                            return a.first == b.first && a.second.kind == b.second.kind && a.second.bytes == b.second.bytes;
                        }))
                << "changed while stopped";
        }
        // Nothing unproven removed, moved or written through; every one of them named.
        for (const std::wstring& name : precious) {
            const auto was = before.find(name);
            const auto is = files.Held().find(name);
            EXPECT_TRUE(is != files.Held().end() && is->second.kind == was->second.kind &&
                        is->second.bytes == was->second.bytes)
                << "touched: " << testing::PrintToString(name);
            EXPECT_EQ(result.outcome, Recovery::Stopped);
            // Without an edition nothing can be ended: an archive is in nobody's way then.
            const bool archive = name.find(L".dat") != std::wstring::npos;
            if (archive && !HasEdition(s))
                continue;
            EXPECT_TRUE(std::any_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                                    [&](const wchar_t* named) { return named && name == named; }))
                << "not named: " << testing::PrintToString(name);
        }
        // The old bytes stay, in the archive or its copy, until every archive is new.
        const EditionFiles& f = Of(s);
        for (int i = 0; now != Now::New && i + 1 < kArchiveCount; ++i) {
            const bool had = s.archives[i] == Archive::Old || s.copies[i] == Copy::Old;
            EXPECT_TRUE(!had || Holds(files, kArchiveNames[i], *f.old[i]) || Holds(files, kCopyNames[i], *f.old[i]))
                << "old bytes lost: " << testing::PrintToString(kArchiveNames[i]);
        }
        // The saves go only under the journal of the run that chose it, when allowed, once
        // every archive is new, and only those it lists with the bytes they had, all of
        // them; the result says so. Any other save stays as it was.
        for (const wchar_t* name : {L"save00.dat", L"Qsave01.dat", L"save02.dat"}) {
            const auto was = before.find(name);
            if (was == before.end())
                continue;
            const bool listed = std::wstring(name) != L"save02.dat" && SameBytes(was->second.bytes, *save);
            const auto is = files.Held().find(name);
            if (is == files.Held().end()) {
                EXPECT_TRUE(listed) << "removed unlisted: " << testing::PrintToString(name);
                EXPECT_EQ(s.journal, Journal::ReplacingSaves);
                EXPECT_TRUE(s.savesAllowed);
                EXPECT_EQ(now, Now::New);
            } else {
                EXPECT_TRUE(is->second.bytes == was->second.bytes) << testing::PrintToString(name);
            }
            EXPECT_EQ(is == files.Held().end(), result.savesRemoved && listed) << testing::PrintToString(name);
        }
        if (result.savesRemoved) {
            EXPECT_EQ(s.journal, Journal::ReplacingSaves);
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
            const RecoveryResult after = RecoverRemembered(files, s.savesAllowed);
            // Moving an archive away changes the game itself: what it shows then is named anew.
            if (!archiveMoved) {
                EXPECT_NE(after.outcome, Recovery::Stopped) << Named(result) << "; then " << Named(after);
            }
            if (after.outcome == Recovery::Stopped)
                return result.row;
        }
        EXPECT_EQ(RecoverRemembered(files, s.savesAllowed).outcome, Recovery::NothingToDo);
        for (const auto& node : files.Held())
            EXPECT_EQ(node.first.find(L".qv"), std::wstring::npos) << "left behind: " << testing::PrintToString(node.first);
        return result.row;
    }

    // No folder on the disk: the lock is the one thing the recovery takes there, and a
    // file of its name is what it meets in its place.
    const std::wstring folder = L"C:\\Games\\Quorvint";
    VLib3::VPath dir{folder.c_str()};
    const PatchPaths paths = PatchPathsIn(dir);
    RecoveryResult Recover(MemoryFiles& files, bool savesAllowed)
    {
        const bool lockInTheWay = files.Held().count(kLockName) != 0;
        return RecoverHoldingLock(files, paths, dir, FindPayload, lockInTheWay, savesAllowed);
    }
    // The files the recovery wrote made the very buffers of the model that hold the same
    // bytes: folders that ended alike are then alike to the pointer. A run whose folder is
    // interned afterwards has its writes shared as they are made, the same way; the tests
    // that compare by pointer without interning share none, so a file written again with
    // the same bytes is still a change there.
    void Interned(MemoryFiles& files) const
    {
        for (auto& node : files.Held()) {
            Shared& bytes = node.second.bytes;
            if (!bytes || modelBuffers_.count(bytes.get()))
                continue;
            for (const Shared& known : *interned_)
                if (bytes->size() == known->size() && *bytes == *known)
                    bytes = known;
        }
    }
    std::shared_ptr<const MemoryFiles::Buffers> interned_;

    // A run over a folder already met, as the recovery is a function of the folder: the
    // runs after most states end in a few folders, and each run reads megabytes.
    struct Remembered {
        RecoveryResult result;
        MemoryFiles::Nodes after;
    };
    using Seen = std::vector<std::tuple<std::wstring, host::NameKind, const Bytes*, bool>>;
    std::map<std::pair<bool, Seen>, Remembered> remembered_;
    std::set<const Bytes*> modelBuffers_;
    RecoveryResult RecoverRemembered(MemoryFiles& files, bool savesAllowed)
    {
        Seen seen;
        for (const auto& node : files.Held())
            seen.emplace_back(node.first, node.second.kind, node.second.bytes.get(), node.second.owned);
        const auto key = std::make_pair(savesAllowed, std::move(seen));
        const auto found = remembered_.find(key);
        if (found != remembered_.end()) {
            files.Held() = found->second.after;
            return found->second.result;
        }
        const RecoveryResult result = Recover(files, savesAllowed);
        Interned(files);
        // Only folders of the model's own buffers are remembered: a buffer the recovery
        // made and nothing holds any more could come back at the same address.
        bool known = true;
        for (const auto& entry : key.second)
            known = known && (!std::get<2>(entry) || modelBuffers_.count(std::get<2>(entry)));
        for (const auto& node : files.Held())
            known = known && (!node.second.bytes || modelBuffers_.count(node.second.bytes.get()));
        if (known)
            remembered_[key] = Remembered{result, files.Held()};
        return result;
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
    // What must hold after a run over a folder that some other program changed: `before`
    // the folder as the recovery looked at it, `name` the one name changed (or empty),
    // `put` what that name was given, where the change was no removal.
    void ExpectNothingLostOrFalselyClaimed(const State& s, const MemoryFiles::Nodes& before, const MemoryFiles& files,
                                           const RecoveryResult& result, const std::wstring& name,
                                           const MemoryFiles::Node* put, bool lookedAfter)
    {
        const EditionFiles& f = Of(s);
        // A claim is checked against every archive the recovery looked at after the change.
        auto exempt = [&](int i) { return name == kArchiveNames[i] && !lookedAfter; };
        const ArchivesEnd claim = result.archives;
        int fresh = 0;
        for (int i = 0; i < kArchiveCount; ++i) {
            const bool isNew = Holds(files, kArchiveNames[i], *f.payload[i]);
            fresh += isNew ? 1 : 0;
            if (exempt(i))
                continue;
            if (claim == ArchivesEnd::AllNew) {
                EXPECT_TRUE(isNew) << "claimed complete: " << testing::PrintToString(kArchiveNames[i]);
            }
            if (claim == ArchivesEnd::AllOld) {
                EXPECT_TRUE(Holds(files, kArchiveNames[i], *f.old[i]))
                    << "claimed undone: " << testing::PrintToString(kArchiveNames[i]);
            }
        }
        const bool anyExempt = exempt(0) || exempt(1) || exempt(2);
        if (result.outcome != Recovery::Stopped && !anyExempt) {
            EXPECT_TRUE(fresh == 0 || fresh == kArchiveCount) << "a mix behind " << Named(result);
        }
        // "Nothing was changed" only where no archive was: each as it was seen, or as the
        // other program left it.
        const bool saysUnchanged = result.outcome == Recovery::NothingToDo ||
                                   (result.outcome == Recovery::Stopped && result.archives == ArchivesEnd::Untouched);
        for (int i = 0; saysUnchanged && i < kArchiveCount; ++i) {
            const std::wstring archive = kArchiveNames[i];
            const auto is = files.Held().find(archive);
            const MemoryFiles::Node* was = nullptr;
            if (archive == name)
                was = put;
            else if (before.count(archive))
                was = &before.at(archive);
            EXPECT_TRUE(was ? is != files.Held().end() && is->second.kind == was->kind && is->second.bytes == was->bytes
                            : is == files.Held().end())
                << "changed, but told unchanged: " << testing::PrintToString(archive) << " " << Named(result);
        }
        // Every name told is there to be moved or closed, but one another program changed
        // after the look.
        if (result.outcome == Recovery::Stopped && result.problem.failure == PatchFailure::InTheWay) {
            for (const wchar_t* named : result.inTheWay)
                if (named && name != named) {
                    EXPECT_EQ(files.Held().count(named), 1u) << "named, but not there: " << testing::PrintToString(named);
                }
        }
        // A save is removed only with the very bytes the journal lists.
        for (const auto& node : before) {
            if (node.first.find(L"save") == std::wstring::npos || node.first == name)
                continue;
            const auto is = files.Held().find(node.first);
            if (is == files.Held().end()) {
                EXPECT_TRUE(SameBytes(node.second.bytes, *save) && result.savesRemoved)
                    << "save lost: " << testing::PrintToString(node.first);
            } else {
                EXPECT_EQ(is->second.bytes, node.second.bytes) << "save written: " << testing::PrintToString(node.first);
            }
        }
        // One byte past the limit shows a longer file; no read goes further, whatever size a name claims.
        EXPECT_LE(files.FurthestRead(), std::uint64_t{kLargestArchive} + 1);
    }

    EditionFiles editions_[2];
    Shared junk, save, changedSave;
};

TEST_F(RecoveryModel, EveryStateEndsWholeOrNamesWhatIsInTheWay)
{
    // Every axis takes each of its values: edition, what each archive, staged file and copy
    // holds, the journal's kind, stage and choice, the lock's place, whether saves may go,
    // the saves beside. Their product is millions; every 1997th of them (a stride that
    // shares no factor with any axis' count) lets each value of each axis meet those of the
    // others.
    constexpr std::uint64_t kStride = 1997;
    std::map<std::string, int> rows;
    int states = 0;
    for (std::uint64_t number = 0; number < kStates; number += kStride) {
        const State s = StateNumber(number);
        const char* row = Check(s);
        ++rows[row ? row : "(none)"];
        ++states;
        if (HasFailure()) {
            ADD_FAILURE() << "in state " << number << ": " << Described(s);
            return;
        }
    }
    std::printf("%d states of %llu, by the rows:\n", states, static_cast<unsigned long long>(kStates));
    for (const auto& row : rows)
        std::printf("  %6d  %s\n", row.second, row.first.c_str());
    RecordProperty("states", states);
}

// The running game, a virus scanner or a backup program holding any one file of a
// state without sharing it: the recovery changes nothing and names nothing to move away.
// Where the state needed ending it says which file is held, so that the player closes
// the program and runs again; where it did not, the held archive is the patch's to meet.
TEST_F(RecoveryModel, AHeldFileChangesNothingAndIsToldAsHeld)
{
    constexpr std::uint64_t kStride = 29989;  // a prime: each axis' values still meet
    int runs = 0;
    for (std::uint64_t number = 0; number < kStates; number += kStride) {
        const State s = StateNumber(number);
        std::set<std::wstring, NoCase> precious;
        const MemoryFiles folder = Folder(s, precious);
        bool patchFiles = false;
        for (const auto& node : folder.Held())
            patchFiles = patchFiles || node.first.find(L".qv") != std::wstring::npos;
        for (const auto& node : folder.Held()) {
            const std::wstring& name = node.first;
            if (node.second.kind != host::NameKind::File || name == kLockName || name.find(L"save") != std::wstring::npos)
                continue;
            SCOPED_TRACE(testing::Message() << "state " << number << " (" << Described(s) << "), held "
                                            << testing::PrintToString(name));
            MemoryFiles files = folder;
            files.Held()[name].inUse = true;
            const RecoveryResult result = Recover(files, s.savesAllowed);
            ++runs;
            EXPECT_TRUE(files.Held().size() == folder.Held().size() &&
                        std::equal(folder.Held().begin(), folder.Held().end(), files.Held().begin(),
                                   [](const auto& a, const auto& b) {
                                       return a.first == b.first && a.second.bytes == b.second.bytes;
                                   }))
                << "changed while a file was held";
            EXPECT_TRUE(std::none_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                                     [](const wchar_t* named) { return named != nullptr; }))
                << Named(result);
            if (patchFiles) {
                EXPECT_EQ(result.outcome, Recovery::Stopped) << Named(result);
            }
            if (result.outcome == Recovery::Stopped) {
                EXPECT_EQ(result.problem.failure, PatchFailure::InUse) << Named(result);
                EXPECT_TRUE(result.problem.fileName && name == result.problem.fileName) << Named(result);
            } else {
                EXPECT_EQ(result.outcome, Recovery::NothingToDo) << Named(result);
            }
            if (HasFailure())
                return;
        }
    }
    RecordProperty("runs", runs);
}

// Each answer the disk can give for one name beside its bytes, given to each file of a
// state in turn. Whatever the answer, nothing that name held is lost, no claim goes
// beyond what the archives show, and no read goes past the largest archive. A patch
// file that cannot be vouched for stays and is named; one another program holds is told
// as held, with nothing named.
enum class Answer { Held, LockedRange, Unreadable, AnotherOwner, PastFourGiB, CannotTell };

struct AnswerCase {
    Answer answer;
    const char* words;
};

const AnswerCase kAnswers[] = {
    {Answer::Held, "held open, unshared, by another program"},
    {Answer::LockedRange, "opens, but another program locked a range of it"},
    {Answer::Unreadable, "opens, but a read fails (a bad sector)"},
    {Answer::AnotherOwner, "owned by another account"},
    // 4 GiB and its own size: a size cut to 32 bits is the bytes' own, an edition's.
    {Answer::PastFourGiB, "a plain file 4 GiB longer than its bytes"},
    {Answer::CannotTell, "a name whose kind cannot be told"},
};

void Give(MemoryFiles::Node& node, Answer answer)
{
    switch (answer) {
    case Answer::Held: node.inUse = true; break;
    case Answer::LockedRange: node.readFails = FileLayer::Status::InUse; break;
    case Answer::Unreadable: node.readFails = FileLayer::Status::Other; break;
    case Answer::AnotherOwner: node.owned = false; break;
    case Answer::PastFourGiB: node.zerosAfter = 1ull << 32; break;
    case Answer::CannotTell: node.kind = host::NameKind::CannotTell; break;
    }
}

TEST_F(RecoveryModel, EveryAnswerOfTheDiskKeepsWhatCannotBeVouchedFor)
{
    constexpr std::uint64_t kStride = 99991;  // a prime: each axis' values still meet
    int runs = 0;
    for (std::uint64_t number = 0; number < kStates; number += kStride) {
        const State s = StateNumber(number);
        std::set<std::wstring, NoCase> precious;
        const MemoryFiles folder = Folder(s, precious);
        for (const auto& node : folder.Held()) {
            const std::wstring& name = node.first;
            if (node.second.kind != host::NameKind::File || name == kLockName || name.find(L"save") != std::wstring::npos)
                continue;
            const bool archive = name.find(L".dat") != std::wstring::npos;
            for (const AnswerCase& c : kAnswers) {
                SCOPED_TRACE(testing::Message() << "state " << number << " (" << Described(s) << "), "
                                                << testing::PrintToString(name) << " " << c.words);
                MemoryFiles files = folder;
                Give(files.Held()[name], c.answer);
                const MemoryFiles::Nodes given = files.Held();
                const RecoveryResult result = Recover(files, s.savesAllowed);
                ++runs;
                ExpectNothingLostOrFalselyClaimed(s, given, files, result, L"", nullptr, true);
                const auto is = files.Held().find(name);
                const MemoryFiles::Node& was = given.at(name);
                const bool same = is != files.Held().end() && is->second.kind == was.kind &&
                                  is->second.bytes == was.bytes;
                const ArchivesEnd claim = result.archives;
                if (archive && was.kind == host::NameKind::File) {
                    // The game's own file, of whatever account: replaced only by what the
                    // claim says it holds now, never removed.
                    const int i = name == kArchiveNames[0] ? 0 : name == kArchiveNames[1] ? 1 : 2;
                    EXPECT_TRUE(same || (claim == ArchivesEnd::AllNew && Holds(files, name.c_str(), *Of(s).payload[i])) ||
                                (claim == ArchivesEnd::AllOld && Holds(files, name.c_str(), *Of(s).old[i])))
                        << "touched " << Named(result);
                } else {
                    EXPECT_TRUE(same) << "touched " << Named(result);
                }
                const bool named = std::any_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                                               [&](const wchar_t* n) { return n && name == n; });
                const bool toldHeld = result.outcome == Recovery::Stopped &&
                                      result.problem.failure == PatchFailure::InUse && result.problem.fileName &&
                                      name == result.problem.fileName;
                if (toldHeld) {
                    // Nothing can be told while it is held: nothing changed, nothing named.
                    EXPECT_TRUE(files.Held().size() == given.size() &&
                                std::equal(given.begin(), given.end(), files.Held().begin(),
                                           [](const auto& a, const auto& b) { return a.second.bytes == b.second.bytes; }))
                        << "changed while held";
                    EXPECT_FALSE(std::any_of(std::begin(result.inTheWay), std::end(result.inTheWay),
                                             [](const wchar_t* n) { return n != nullptr; }))
                        << Named(result);
                }
                if (c.answer == Answer::Held) {
                    EXPECT_TRUE(toldHeld || result.outcome == Recovery::NothingToDo) << Named(result);
                } else if (!archive || (was.kind != host::NameKind::File && HasEdition(s) && name != kArchiveNames[kArchiveCount - 1])) {
                    // A patch file, or an archive no plain file beside an "Arc04.dat" of an
                    // edition: nothing proves it ours.
                    EXPECT_TRUE(named || toldHeld) << Named(result);
                }
                if (HasFailure())
                    return;
            }
        }
    }
    RecordProperty("runs", runs);
}

// A change by another program between the recovery's look and each step it takes: a name
// given other bytes, made a link or a folder, or removed, right after the recovery has
// looked at everything and again after each change it makes. Each step looks at its file
// again first, so whatever came in stays (a payload may go into an archive's place only
// where the recovery completes), nothing of the player's is lost, and nothing is claimed
// that the archives it looked at afterwards do not show.
enum class Swap { Bytes, Link, Folder, Gone };

struct SwapCase {
    Swap swap;
    const char* words;
};

const SwapCase kSwaps[] = {
    {Swap::Bytes, "given other bytes"},
    {Swap::Link, "made a link"},
    {Swap::Folder, "made a folder"},
    {Swap::Gone, "removed"},
};

TEST_F(RecoveryModel, AChangeBetweenTheLookAndAStepIsMetByThatStep)
{
    const Shared other = std::make_shared<const Bytes>(PatternBytes(900, 31));
    modelBuffers_.insert(other.get());
    std::vector<State> starts = {
        // An undo: a copy put back over the new archive, then the other copy, the staged
        // files and the journal removed.
        {{Archive::New, Archive::Old, Archive::Old},
         {Staged::Absent, Staged::Payload, Staged::Half},
         {Copy::Old, Copy::Old},
         Journal::Replacing,
         true},
        // A completion: one staged file used, a cut one written again, the journal removed.
        {{Archive::Old, Archive::Old, Archive::New}, {Staged::Payload, Staged::Half, Staged::Absent}, {},
         Journal::Replacing, true},
        // A completion under a journal of its own.
        {{Archive::New, Archive::Old, Archive::Old}, {}, {}, Journal::None, true},
        // A completion that removes the saves it found, under the journal that lists them.
        {{Archive::New, Archive::Old, Archive::Old},
         {Staged::Absent, Staged::Payload, Staged::Payload},
         {Copy::Old, Copy::Old},
         Journal::ReplacingSaves,
         true},
    };
    // And states sampled from the whole count, of those where the recovery changes something.
    constexpr std::uint64_t kStride = 299993;  // a prime: each axis' values still meet
    for (std::uint64_t number = 0; number < kStates; number += kStride) {
        const State s = StateNumber(number);
        std::set<std::wstring, NoCase> precious;
        MemoryFiles files = Folder(s, precious);
        files.ShareWrites(interned_);
        const MemoryFiles::Nodes was = files.Held();
        Recover(files, s.savesAllowed);
        const MemoryFiles::Nodes& after = files.Held();
        const bool changed = after.size() != was.size() ||
                             !std::equal(was.begin(), was.end(), after.begin(), [](const auto& a, const auto& b) {
                                 return a.first == b.first && a.second.kind == b.second.kind &&
                                        (a.second.bytes == b.second.bytes ||
                                         (a.second.bytes && b.second.bytes && *a.second.bytes == *b.second.bytes));
                             });
        if (changed)
            starts.push_back(s);
    }
    std::vector<std::wstring> names = {L"save00.dat", kPreparingName, kReplacingName};
    for (int i = 0; i < kArchiveCount; ++i)
        names.insert(names.end(), {kArchiveNames[i], kStagedNames[i], kCopyNames[i]});
    int runs = 0;
    for (const State& s : starts) {
        std::set<std::wstring, NoCase> precious;
        const MemoryFiles folder = Folder(s, precious);
        MemoryFiles looking = folder;
        ObserveRecovery(looking, paths, dir, FindPayload);
        const std::uint64_t observed = looking.Calls();
        for (int after = 0;; ++after) {
            bool fell = false;
            for (const std::wstring& name : names) {
                for (const SwapCase& c : kSwaps) {
                    SCOPED_TRACE(testing::Message() << Described(s) << ": after " << after << " changes, "
                                                    << testing::PrintToString(name) << " " << c.words);
                    MemoryFiles files = folder;
                    files.ShareWrites(interned_);
                    MemoryFiles::Node put;
                    bool swapped = false;
                    files.ChangeBetween(observed, after, [&](MemoryFiles::Nodes& nodes) {
                        // Only a name that is there is changed.
                        const auto found = nodes.find(name);
                        if (found == nodes.end())
                            return;
                        swapped = true;
                        put = MemoryFiles::Node{};
                        switch (c.swap) {
                        case Swap::Bytes: put.bytes = other; break;
                        case Swap::Link: put.kind = host::NameKind::Link; break;
                        case Swap::Folder: put.kind = host::NameKind::Folder; break;
                        case Swap::Gone: nodes.erase(found); return;
                        }
                        found->second = put;
                    });
                    const RecoveryResult result = Recover(files, s.savesAllowed);
                    fell = fell || files.ChangedAt() != 0;
                    if (!swapped)
                        continue;
                    ++runs;
                    Interned(files);
                    const bool gone = c.swap == Swap::Gone;
                    ExpectNothingLostOrFalselyClaimed(s, folder.Held(), files, result, name, gone ? nullptr : &put,
                                                      files.LastLookAt(name) >= files.ChangedAt());
                    // What came in stays; into an archive's place a payload may go, where
                    // the recovery completes.
                    if (!gone) {
                        const auto is = files.Held().find(name);
                        const bool stays = is != files.Held().end() && is->second.kind == put.kind &&
                                           is->second.bytes == put.bytes;
                        int archive = -1;
                        for (int i = 0; i < kArchiveCount; ++i)
                            archive = name == kArchiveNames[i] ? i : archive;
                        const bool completed = archive >= 0 && c.swap == Swap::Bytes &&
                                               Holds(files, name.c_str(), *Of(s).payload[archive]) &&
                                               (result.outcome == Recovery::Completed ||
                                                result.archives == ArchivesEnd::AllNew || result.archives == ArchivesEnd::Mixed);
                        EXPECT_TRUE(stays || completed) << "lost what came in: " << Named(result);
                    }
                    // Whatever else nothing proves ours stays as it was.
                    for (const std::wstring& kept : precious) {
                        if (kept == name)
                            continue;
                        const auto was = folder.Held().find(kept);
                        const auto is = files.Held().find(kept);
                        EXPECT_TRUE(is != files.Held().end() && is->second.kind == was->second.kind &&
                                    is->second.bytes == was->second.bytes)
                            << "touched: " << testing::PrintToString(kept);
                    }
                    if (HasFailure())
                        return;
                }
            }
            // Past the recovery's last change nothing more falls between its steps.
            if (!fell)
                break;
        }
    }
    std::printf("%d runs over %zu states\n", runs, starts.size());
    RecordProperty("runs", runs);
}

// A recovery's own journal is written only to complete: whatever else it says, it never
// lets an undo start. Anyone can write a journal that verifies; one that marks a
// completion and lists the old archives beside it is still a completion's.
TEST_F(RecoveryModel, AJournalOfACompletionNeverUndoes)
{
    struct Start {
        State state;
        Now ends;
    };
    const Start starts[] = {
        // Copies that would undo the one new archive: completed.
        {{{Archive::New, Archive::Old, Archive::Old}, {}, {Copy::Old, Copy::Old}, Journal::None, true}, Now::New},
        // No archive new, every one as the journal lists it: a completion never begins
        // there, so the journal proves nothing and is named.
        {{{Archive::Old, Archive::Old, Archive::Old}, {}, {}, Journal::None, true}, Now::Old},
    };
    for (const Start& start : starts) {
        const State& s = start.state;
        SCOPED_TRACE(Described(s));
        JournalContents completing;
        completing.edition = s.edition;
        completing.completing = true;
        ASSERT_TRUE(SaveFolderMark(dir, completing.saveFolder));
        for (int i = 0; i < kArchiveCount; ++i) {
            completing.archives[i].existed = true;
            completing.archives[i].size = static_cast<std::uint32_t>(Of(s).old[i]->size());
            ASSERT_TRUE(host::ComputeSha256(Of(s).old[i]->data(), Of(s).old[i]->size(), completing.archives[i].sha256));
        }
        std::set<std::wstring, NoCase> precious;
        MemoryFiles files = Folder(s, precious);
        files.Put(kPreparingName, Encoded(completing));
        const RecoveryResult result = Recover(files, s.savesAllowed);
        EXPECT_NE(result.outcome, Recovery::Undone) << Named(result);
        EXPECT_NE(result.archives, ArchivesEnd::AllOld) << Named(result);
        EXPECT_EQ(ArchivesNow(files, s), start.ends) << Named(result);
        if (start.ends == Now::Old) {
            EXPECT_EQ(result.problem.failure, PatchFailure::InTheWay) << Named(result);
            EXPECT_TRUE(result.inTheWay[0] && std::wstring(result.inTheWay[0]) == kPreparingName) << Named(result);
            EXPECT_EQ(files.Held().count(kPreparingName), 1u);
        }
    }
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
            const Now now = ArchivesNow(files, start);
            EXPECT_TRUE(now == Now::New || now == Now::Old);
            for (const auto& node : files.Held())
                EXPECT_EQ(node.first.find(L".qv"), std::wstring::npos)
                    << "left behind: " << testing::PrintToString(node.first);
            if (HasFailure())
                return;
        }
    }
}

// A completion beside a journal that a power cut left half-written: the completion
// journals its own writes under the other journal's name, so that a kill at any of its
// changes still ends at the next start, with only the cut file named.
TEST_F(RecoveryModel, ACompletionBesideACutJournalIsJournaledToo)
{
    const State start = {{Archive::Old, Archive::Old, Archive::New}, {}, {}, Journal::None, true};
    for (int cut = 0;; ++cut) {
        SCOPED_TRACE(testing::Message() << "killed after " << cut << " changes");
        std::set<std::wstring, NoCase> precious;
        MemoryFiles files = Folder(start, precious);
        const Shared& whole = Of(start).journals[static_cast<int>(Journal::Replacing)];
        const Shared halfJournal = std::make_shared<const Bytes>(whole->begin(), whole->begin() + whole->size() / 2);
        files.Put(kPreparingName, halfJournal);
        files.KillAfter(cut);
        Recover(files, start.savesAllowed);
        const bool killed = files.Killed();
        files.KillAfter(-1);
        const RecoveryResult next = Recover(files, start.savesAllowed);
        EXPECT_EQ(next.outcome, Recovery::Stopped);
        if (cut == 1) {
            // Killed inside the write of its own journal, which then proves nothing either:
            // both are named, and nothing was changed yet.
            EXPECT_STREQ(next.inTheWay[0], kPreparingName) << Named(next);
            EXPECT_STREQ(next.inTheWay[1], kReplacingName) << Named(next);
            EXPECT_TRUE(Holds(files, L"Arc00.dat", *Of(start).old[0]));
            continue;
        }
        EXPECT_EQ(ArchivesNow(files, start), Now::New) << Named(next);
        EXPECT_STREQ(next.inTheWay[0], kPreparingName) << Named(next);
        EXPECT_EQ(next.inTheWay[1], nullptr) << Named(next);
        EXPECT_TRUE(Holds(files, kPreparingName, *halfJournal));
        // The player moves the file named: the run after it leaves nothing behind.
        files.Held().erase(kPreparingName);
        EXPECT_NE(Recover(files, start.savesAllowed).outcome, Recovery::Stopped);
        for (const auto& node : files.Held())
            EXPECT_EQ(node.first.find(L".qv"), std::wstring::npos)
                << "left behind: " << testing::PrintToString(node.first);
        if (HasFailure() || !killed)
            return;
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
    const RecoveryResult result = RecoverHoldingLock(files, paths, dir, lookup, false, true);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.problem.failure, PatchFailure::DamagedProgram);
    EXPECT_STREQ(result.problem.fileName, L"Arc01.dat");
    EXPECT_TRUE(Holds(files, L"Arc01.dat", *editions_[0].old[1]));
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
    const State start = {{Archive::New, Archive::Old, Archive::Old},
                         {Staged::Absent, Staged::Payload, Staged::Absent},
                         {Copy::Old, Copy::Old},
                         Journal::Replacing,
                         true};
    const MemoryFiles state = Folder(start, precious);
    RefusingRemove files(folder);
    files.Held() = state.Held();
    const RecoveryResult result = Recover(files, true);
    EXPECT_EQ(result.outcome, Recovery::Stopped);
    EXPECT_EQ(result.problem.failure, PatchFailure::InUse);
    EXPECT_STREQ(result.problem.fileName, L"Arc01.qvo");
    EXPECT_EQ(ArchivesNow(files, start), Now::Old);
    EXPECT_EQ(files.Held().count(L"Patch.qv2"), 1u);
}

} // namespace
