// Every way a run can end has its own exit code; only the two patched editions share one.
#include "Update/decisions/ExitCode.h"

#include <gtest/gtest.h>

#include <map>

namespace {

PatchResult Failure(PatchFailure failure, bool archivesMixed)
{
    return {PatchOutcome::Failed, failure, L"Arc01.dat", archivesMixed};
}

TEST(ExitCodeOf, EachOutcomeHasItsCode)
{
    const std::pair<StartCheck, int> checks[] = {
        {StartCheck::NotInstalled, 10},    {StartCheck::NormalPatched, 1},      {StartCheck::BonusPatched, 1},
        {StartCheck::InvalidData, 11},     {StartCheck::NoWriteAccess, 12},     {StartCheck::InstallDirTooLong, 13},
        {StartCheck::SaveDirTooLong, 14},  {StartCheck::ArchiveLocked, 15},     {StartCheck::DetectFailed, 16},
        {StartCheck::ProbeNamesTaken, 26}, {StartCheck::ProbeFailed, 16},
        {StartCheck::Patchable, 3},  // no ending: reaching it would be a fault
    };
    const std::pair<PatchResult, int> results[] = {
        {kApplied, 0},
        {kStepDone, 24},  // a step that went through is no patch applied
        {PatchResult{PatchOutcome::InvalidEdition, PatchFailure::None, nullptr, false}, 11},
        {Failure(PatchFailure::InUse, false), 20},
        {Failure(PatchFailure::ReadOnly, false), 21},
        {Failure(PatchFailure::DiskFull, false), 22},
        {Failure(PatchFailure::DamagedProgram, false), 23},
        {Failure(PatchFailure::Other, false), 24},
        {Failure(PatchFailure::None, false), 24},
        {Failure(PatchFailure::InUse, true), 25},
        {Failure(PatchFailure::Other, true), 25},
        {Failure(PatchFailure::InTheWay, false), 26},
        {Failure(PatchFailure::AnotherCopy, false), 27},
    };
    auto recovered = [](Recovery outcome, PatchResult problem = {}, ArchivesEnd archives = ArchivesEnd::Untouched) {
        RecoveryResult result;
        result.outcome = outcome;
        result.problem = problem;
        result.archives = archives;
        return result;
    };
    const std::pair<RecoveryResult, int> recoveries[] = {
        {recovered(Recovery::Completed), 30},
        {recovered(Recovery::Undone), 31},
        {recovered(Recovery::Busy), 27},
        {recovered(Recovery::Stopped, Failure(PatchFailure::InTheWay, false)), 26},
        {recovered(Recovery::Stopped, Failure(PatchFailure::InUse, false), ArchivesEnd::Mixed), 25},
        // A held file is a held file, whether or not anything was changed before it.
        {recovered(Recovery::Stopped, Failure(PatchFailure::InUse, false)), 25},
        // Archives ended first: no code that says nothing changed.
        {recovered(Recovery::Stopped, Failure(PatchFailure::DiskFull, false), ArchivesEnd::AllOld), 25},
        {recovered(Recovery::Stopped, Failure(PatchFailure::Other, false), ArchivesEnd::AllNew), 25},
        {recovered(Recovery::Stopped, Failure(PatchFailure::ReadOnly, false), ArchivesEnd::Mixed), 25},
        {recovered(Recovery::Stopped, Failure(PatchFailure::InTheWay, false), ArchivesEnd::AllNew), 26},
        // Nothing changed: the failure's own code.
        {recovered(Recovery::Stopped, Failure(PatchFailure::ReadOnly, false)), 21},
    };
    std::map<int, int> uses;
    for (const auto& [check, code] : checks) {
        EXPECT_EQ(ExitCodeOf(check), code) << static_cast<int>(check);
        ++uses[code];
    }
    for (const auto& [result, code] : results) {
        EXPECT_EQ(ExitCodeOf(result), code) << static_cast<int>(result.outcome) << " " << static_cast<int>(result.failure) << " " << result.archivesMixed;
        ++uses[code];
    }
    for (const auto& [result, code] : recoveries) {
        EXPECT_EQ(ExitCodeOf(result), code) << static_cast<int>(result.outcome);
        ++uses[code];
    }
    // Shared on purpose: both patched editions; the edition the patch has no payloads
    // for; failures without a known cause, and a step's result that is no patch applied;
    // archives left mixed, whatever the cause; a patch file in the way (the probe's names
    // too) and another copy running, met by the patch or by the recovery; a probe that
    // failed for no reason known is a failed detection.
    const std::map<int, int> shared = {{1, 2}, {11, 2}, {16, 2}, {21, 2}, {24, 3}, {25, 7}, {26, 4}, {27, 2}};
    for (const auto& [code, count] : uses)
        EXPECT_EQ(count, shared.count(code) ? shared.at(code) : 1) << "exit code " << code;
}

} // namespace
