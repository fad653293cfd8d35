// States of the recovery's model laid out on the real disk and met by the real program
// with /S: one or more for each row of the recovery's table, with links as Wine players
// meet them (Unix symbolic links, here to targets whose paths pass 260 characters) on
// the patch's names, an archive and a save. Whatever the state: the exit code of its row,
// the archives all old or all new, or as they were where the recovery was stopped
// before any change, no link's target and no file outside the game's folder touched,
// and every link of the game's names left and named in the log.
#include "Scenario.h"
#include "Update/decisions/ExitCode.h"
#include "patch/Journal.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

enum class Holds { Absent, Old, New, Half, Other, Link };
enum class Kept { None, Preparing, Replacing, ReplacingSaves };
enum class After { Old, New, AsLaidOut };

struct SampleState {
    const char* row;  // the words of the table's row that decides it; a note may follow a semicolon
    Holds archives[kArchiveCount];
    Holds staged[kArchiveCount];
    Holds copies[kArchiveCount];
    Kept journal;
    bool saveLink;  // "save07.dat" a link
    ExitCode code;
    After archivesAfter;
    std::vector<std::wstring> named;  // the files the log says are in the way
};

constexpr Holds O = Holds::Old, N = Holds::New, H = Holds::Half, X = Holds::Other, L = Holds::Link, A = Holds::Absent;

const SampleState kStates[] = {
    {"Arc04.dat of no edition", {O, O, X}, {N, A, A}, {A, A, A}, Kept::None, false, ExitPatchFileInTheWay,
     After::AsLaidOut, {L"Arc00.qvn"}},
    {"an archive not a plain file", {N, L, O}, {A, N, N}, {O, O, A}, Kept::Replacing, false, ExitPatchFileInTheWay,
     After::AsLaidOut, {L"Arc01.dat"}},
    {"all new, a journal", {N, N, N}, {A, A, A}, {O, O, A}, Kept::ReplacingSaves, true, ExitInterruptedCompleted,
     After::New, {}},
    {"all new, no journal", {N, N, N}, {N, A, A}, {A, A, A}, Kept::None, false, ExitAlreadyPatched, After::New, {}},
    {"Arc04.dat new, others not", {O, O, N}, {A, A, A}, {L, A, L}, Kept::None, true, ExitPatchFileInTheWay,
     After::New, {L"Arc00.qvo", L"Arc04.qvo"}},
    {"some new, a journal and copies to undo them", {N, O, O}, {A, N, N}, {O, O, A}, Kept::Replacing, false,
     ExitInterruptedUndone, After::Old, {}},
    {"some new, a journal and copies to undo them; a link staged", {N, O, O}, {A, N, L}, {O, O, A},
     Kept::Replacing, false, ExitPatchFileInTheWay, After::Old, {L"Arc04.qvn"}},
    {"some new, no proof of the old bytes", {N, N, O}, {A, N, A}, {A, A, A}, Kept::None, false,
     ExitInterruptedCompleted, After::New, {}},
    {"some new, no proof of the old bytes; a cut staged file stops it", {N, N, O}, {A, A, H}, {A, A, A}, Kept::None,
     false, ExitPatchFileInTheWay, After::AsLaidOut, {L"Arc04.qvn"}},
    {"none new, a journal that agrees", {O, O, O}, {N, N, H}, {O, A, A}, Kept::Preparing, false,
     ExitInterruptedUndone, After::Old, {}},
    {"none new, no journal that agrees; \"Patch.qv2\" a link", {O, O, O}, {N, A, A}, {A, A, A}, Kept::None, false,
     ExitPatchFileInTheWay, After::AsLaidOut, {L"Patch.qv2"}},
    {"none new, no journal that agrees", {O, O, O}, {N, A, A}, {A, A, A}, Kept::None, true, ExitPatched,
     After::New, {}},
};

class RecoverySampleRunTest : public InstallationTest {
protected:
    // A link at `path` to a file of its own far down a folder whose path passes 260 characters.
    void Link(const std::wstring& path)
    {
        if (deep_.empty())
            deep_ = MakeDeepFolder(folder_, 280);
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        const std::wstring target = Join(deep_, name + L".target");
        const Bytes bytes = PatternBytes(321, static_cast<unsigned>(targets_.size()));
        targets_[path] = {target, bytes};
        WriteFileBytes(target, bytes);
        DeleteFileW(path.c_str());
        MakeSymbolicLink(path, target);
    }

    void Put(const std::wstring& path, Holds holds, const Bytes& old, const Bytes& payload)
    {
        switch (holds) {
        case Holds::Absent: DeleteFileW(path.c_str()); break;
        case Holds::Old: WriteFileBytes(path, old); break;
        case Holds::New: WriteFileBytes(path, payload); break;
        case Holds::Half: WriteFileBytes(path, Bytes(payload.begin(), payload.begin() + payload.size() / 2)); break;
        case Holds::Other: WriteFileBytes(path, PatternBytes(700, 5)); break;
        case Holds::Link: Link(path); break;
        }
    }

    // The state in the game's folder, "Patch.qv2" a link where the row says so.
    void LayOut(const TestGame& game, const SampleState& s)
    {
        const PatchPaths paths = PatchPathsIn(VLib3::VPath(game.Dir().c_str()));
        JournalContents journal;
        journal.edition = EditionNormal;
        journal.removeSaves = s.journal == Kept::ReplacingSaves;
        ASSERT_TRUE(SaveFolderMark(VLib3::VPath(game.SaveDir().c_str()), journal.saveFolder));
        const WORD ids[kArchiveCount] = {133, 134, 135};
        for (int i = 0; i < kArchiveCount; ++i) {
            old_[i] = ReadFileBytes(paths.archives[i].target.Text());
            payload_[i] = ProgramPayload(ids[i]);
            ASSERT_FALSE(MeasureArchive(Files(), paths.archives[i].target, journal.archives[i]).Failed());
        }
        for (int i = 0; i < kArchiveCount; ++i) {
            const ArchivePaths& archive = paths.archives[i];
            Put(archive.target.Text(), s.archives[i], old_[i], payload_[i]);
            Put(archive.staged.Text(), s.staged[i], old_[i], payload_[i]);
            Put(archive.copy.Text(), s.copies[i], old_[i], payload_[i]);
        }
        if (s.journal != Kept::None) {
            ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
            if (s.journal != Kept::Preparing) {
                ASSERT_FALSE(BeginReplacing(Files(), paths).Failed());
            }
        }
        if (std::find(s.named.begin(), s.named.end(), kReplacingName) != s.named.end())
            Link(paths.replacing.Text());
        if (s.saveLink)
            Link(Join(game.SaveDir(), L"save07.dat"));
    }

    std::wstring deep_;
    std::map<std::wstring, std::pair<std::wstring, Bytes>> targets_;  // link to its target and the target's bytes
    Bytes old_[kArchiveCount], payload_[kArchiveCount];
};

TEST_F(RecoverySampleRunTest, EachRowEndsWholeAndLeavesEveryLinkNamed)
{
    const std::wstring outside = Join(folder_, L"outside.dat");
    const std::wstring log = Join(folder_, L"recovery.log");
    for (const SampleState& s : kStates) {
        SCOPED_TRACE(s.row);
        targets_.clear();
        WriteFileBytes(outside, PatternBytes(200, 11));
        DeleteFileW(log.c_str());
        TestGame game(gameDir_, EditionNormal, kInstalled);
        LayOut(game, s);
        if (HasFatalFailure())
            return;
        std::map<std::wstring, Bytes> laidOut;
        for (const wchar_t* name : kArchiveNames)
            laidOut[name] = FileExists(Join(game.Dir(), name)) ? ReadFileBytes(Join(game.Dir(), name)) : Bytes();

        UpdateRun run(UpdateExe(), L"/LOG=\"" + log + L"\" /S /RemoveSaves");
        EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), static_cast<DWORD>(s.code));

        for (int i = 0; i < kArchiveCount; ++i) {
            const std::wstring path = Join(game.Dir(), kArchiveNames[i]);
            if (targets_.count(path))
                continue;
            const Bytes now = FileExists(path) ? ReadFileBytes(path) : Bytes();
            const Bytes& expected = s.archivesAfter == After::New   ? payload_[i]
                                    : s.archivesAfter == After::Old ? old_[i]
                                                                    : laidOut[kArchiveNames[i]];
            EXPECT_TRUE(now == expected) << testing::PrintToString(std::wstring(kArchiveNames[i]));
        }
        EXPECT_EQ(ReadFileBytes(outside), PatternBytes(200, 11)) << "a file outside the game's folder";
        // A link is left, and reading through it still gives its target's own bytes.
        for (const auto& link : targets_) {
            const Bytes& target = link.second.second;
            EXPECT_EQ(ReadFileBytes(link.second.first), target) << "the target of " << testing::PrintToString(link.first);
            EXPECT_TRUE(FileExists(link.first) && ReadFileBytes(link.first) == target)
                << "not left as a link: " << testing::PrintToString(link.first);
        }
        const Bytes written = ReadFileBytes(log);
        const std::string text(written.begin(), written.end());
        // The row decided it, as the case says: its words up to the note after them.
        const std::string row = "by the row: " + std::string(s.row).substr(0, std::string(s.row).find(';'));
        const std::size_t at = text.find(row);
        EXPECT_TRUE(at != std::string::npos && (text[at + row.size()] == ';' || text[at + row.size()] == '\r'))
            << row << " not in\n" << text;
        for (const std::wstring& name : s.named)
            EXPECT_NE(text.find("in the way: " + std::string(name.begin(), name.end())), std::string::npos)
                << testing::PrintToString(name) << " not named in\n" << text;
        for (const auto& link : targets_)
            RemoveSymbolicLink(link.first);
    }
}

} // namespace
