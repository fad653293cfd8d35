/*
 * Reduces detection and the write probe to one StartCheck, by which the main dialog stays open or
 * ends with a message. CheckDetection judges the detection alone; ProbeInstallDir then asks the
 * engine about the folder, and is called only after the first answered Patchable.
 */
#include "Update/decisions/StartCheck.h"

StartCheck CheckDetection(const Detection& detection)
{
    switch (detection.status) {
    case DetectStatus::Ok:
        break;
    case DetectStatus::InstallDirTooLong:
        return StartCheck::InstallDirTooLong;
    case DetectStatus::SaveDirTooLong:
        return StartCheck::SaveDirTooLong;
    case DetectStatus::ArchiveLocked:
        return StartCheck::ArchiveLocked;
    case DetectStatus::Failed:
        return StartCheck::DetectFailed;
    }
    const InstallInfo& info = detection.info;
    // Without a folder the edition never matters.
    if (info.installDir.IsEmpty())
        return StartCheck::NotInstalled;
    // Only the two unpatched editions can be patched; a number not listed here counts as invalid
    // data.
    switch (info.edition) {
    case EditionNormal:
    case EditionBonus:
        return StartCheck::Patchable;
    case EditionNormalPatched:
        return StartCheck::NormalPatched;
    case EditionBonusPatched:
        return StartCheck::BonusPatched;
    default:
        return StartCheck::InvalidData;
    }
}

StartCheck ProbeInstallDir(EnginePort& engine, const InstallInfo& info)
{
    switch (engine.CanWrite(info.installDir)) {
    case WriteProbe::Writable:
        return StartCheck::Patchable;
    case WriteProbe::Refused:
        return StartCheck::NoWriteAccess;
    case WriteProbe::NamesTaken:
        return StartCheck::ProbeNamesTaken;
    case WriteProbe::Failed:
        break;
    }
    // Reached by Failed, and by any value the switch does not name, so an unknown answer never
    // passes as Patchable.
    return StartCheck::ProbeFailed;
}

bool ProbeNamesTakenBehind(EnginePort& engine, const RecoveryResult& recovery)
{
    if (recovery.outcome != Recovery::Stopped || recovery.problem.failure != PatchFailure::InTheWay ||
        recovery.archives == ArchivesEnd::Mixed)
        return false;
    // The engine is asked again only for this one kind of stop.
    const Detection detection = engine.Detect();
    return CheckDetection(detection) == StartCheck::Patchable &&
           ProbeInstallDir(engine, detection.info) == StartCheck::ProbeNamesTaken;
}
