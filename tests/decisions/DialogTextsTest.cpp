// The wording of a patch that could not be completed.
#include "Update/decisions/DialogTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

const std::wstring kUnchanged = L"インストール先のファイルは変更されていません。";
const std::wstring kIncomplete = L"アップデートは完了していません。もう一度実行すると完了します。";

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}
bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(PatchFailureMessage, NamesTheFileTheRemedyAndWhetherAnythingChanged)
{
    struct Case {
        PatchFailure failure;
        const wchar_t* remedy;
    };
    const Case cases[] = {
        {PatchFailure::InUse, L"終了してから"},
        {PatchFailure::ReadOnly, L"管理者権限で実行"},
        {PatchFailure::DiskFull, L"空き容量を増やして"},
        {PatchFailure::DamagedProgram, L"もう一度ダウンロード"},
        {PatchFailure::InTheWay, L"別の場所へ移してから"},
        {PatchFailure::Other, L"置き換えられませんでした"},
    };
    std::vector<std::wstring> seen;
    for (const Case& c : cases) {
        for (bool mixed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "failure " << static_cast<int>(c.failure) << " mixed " << mixed);
            const std::wstring text = PatchResultMessage({PatchOutcome::Failed, c.failure, L"Arc01.dat", mixed});
            EXPECT_TRUE(Contains(text, L"「Arc01.dat」"));
            EXPECT_TRUE(Contains(text, c.remedy));
            EXPECT_TRUE(EndsWith(text, mixed ? kIncomplete : kUnchanged));
            EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << "two outcomes read alike";
            seen.push_back(text);
        }
    }
}

TEST(PatchFailureMessage, WithoutAFileNameSpeaksOfTheGameData)
{
    const std::wstring text = PatchFailureMessage({PatchOutcome::Failed, PatchFailure::Other, nullptr, false});
    EXPECT_EQ(text, L"ゲームのデータを置き換えられませんでした。" + kUnchanged);
}

// Links to nothing and a file of the player's under the names the patch makes: all of
// them in one message, and one alone as before.
TEST(PatchFailureMessage, NamesEveryFileInTheWayAtOnce)
{
    const wchar_t* names[] = {L"Arc00.qvn", L"Arc01.qvo", L"Patch.qv2"};
    PatchResult result = StepFailed(PatchFailure::InTheWay, names[0]);
    std::copy(std::begin(names), std::end(names), result.inTheWay);
    EXPECT_EQ(PatchFailureMessage(result),
              L"「Arc00.qvn」、「Arc01.qvo」、「Patch.qv2」はこの修正パッチが作成したファイルと確認できないため、"
              L"そのままにしてあります。これらのファイルを別の場所へ移してから、もう一度アップデートを実行してください。" +
                  kUnchanged);
    std::fill(std::begin(result.inTheWay) + 1, std::end(result.inTheWay), nullptr);
    EXPECT_TRUE(Contains(PatchFailureMessage(result), L"「Arc00.qvn」はこの修正パッチが作成したファイルと確認できないため"));
    EXPECT_TRUE(Contains(PatchFailureMessage(result), L"このファイルを別の場所へ移してから"));
}

// A damaged journal and its copies: all of them in one message, so that the player moves
// them once, not one per run.
TEST(RecoveryMessage, NamesEveryFileInTheWayAtOnce)
{
    const wchar_t* names[] = {L"Arc00.qvo", L"Arc01.qvo", L"Patch.qv2"};
    for (ArchivesEnd archives : {ArchivesEnd::Untouched, ArchivesEnd::AllNew}) {
        SCOPED_TRACE(static_cast<int>(archives));
        RecoveryResult result;
        result.outcome = Recovery::Stopped;
        result.archives = archives;
        result.problem = {PatchOutcome::Failed, PatchFailure::InTheWay, names[0], false};
        std::copy(std::begin(names), std::end(names), result.inTheWay);
        const std::wstring text = RecoveryMessage(result);
        for (const wchar_t* name : names)
            EXPECT_TRUE(Contains(text, L"「" + std::wstring(name) + L"」")) << testing::PrintToString(name);
        EXPECT_TRUE(Contains(text, L"これらのファイルを別の場所へ移してから"));
        if (archives == ArchivesEnd::Untouched) {
            EXPECT_TRUE(EndsWith(text, kUnchanged));
        } else {
            EXPECT_EQ(text.rfind(texts::kInterruptedCompleted, 0), 0u);
        }
    }
}

// A completion says what became of the saves: removed only when it finished the
// interrupted patch's removal of them.
TEST(RecoveryMessage, SaysWhetherTheSavesWereRemoved)
{
    for (Recovery outcome : {Recovery::Completed, Recovery::Stopped}) {
        for (bool removed : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(outcome) << " removed " << removed);
            RecoveryResult result;
            result.outcome = outcome;
            result.archives = ArchivesEnd::AllNew;
            result.savesRemoved = removed;
            result.problem = {PatchOutcome::Failed, PatchFailure::InTheWay, L"Arc00.qvo", false};
            result.inTheWay[0] = L"Arc00.qvo";
            EXPECT_EQ(Contains(RecoveryMessage(result), texts::kInterruptedSavesRemoved), removed);
        }
    }
}

// A file the game (or a scanner) holds is named as held, with what to do, never as a
// file to move away; the archives' state follows as for any stop.
TEST(RecoveryMessage, AHeldFileIsToldAsHeld)
{
    for (bool mixed : {false, true}) {
        SCOPED_TRACE(mixed);
        RecoveryResult result;
        result.outcome = Recovery::Stopped;
        result.archives = mixed ? ArchivesEnd::Mixed : ArchivesEnd::Untouched;
        result.problem = {PatchOutcome::Failed, PatchFailure::InUse, L"Arc00.qvo", false};
        const std::wstring text = RecoveryMessage(result);
        EXPECT_EQ(text.rfind(L"「Arc00.qvo」が他のプログラムで使用中", 0), 0u);
        EXPECT_TRUE(Contains(text, L"終了してから"));
        EXPECT_FALSE(Contains(text, L"別の場所へ移して"));
        EXPECT_EQ(EndsWith(text, kUnchanged), !mixed);
    }
}

} // namespace
