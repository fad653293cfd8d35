#include "Update/decisions/LoggedEngine.h"

namespace {

const char* const kFailureWords[] = {"none", "in use", "read-only", "disk full", "damaged program",
                                        "not the patch's own", "another copy running", "failed"};
const char* const kRecoveryWords[] = {"nothing to do", "completed", "undone", "blocked", "busy"};
const char* const kDetectWords[] = {"ok", "install folder too long", "save folder too long",
                                       "Arc04.dat cannot be opened", "failed"};
const char* const kEditionWords[] = {"unknown", "normal", "bonus", "normal, patched", "bonus, patched"};
const char* const kProbeWords[] = {"writable", "refused", "Probe0.qv to Probe9.qv all taken", "failed"};

} // namespace

RunEngine::RunEngine(RunLog& log)
    : files_(Files(), log),
      engine_(log.On() ? static_cast<FileLayer&>(files_) : Files()),
      logged_(engine_, log),
      port_(log.On() ? static_cast<EnginePort&>(logged_) : engine_)
{
}

void AppendPatchResult(LogLine& line, const PatchResult& result)
{
    if (result.outcome != PatchOutcome::Failed) {
        line.Put("%a", {result.outcome == PatchOutcome::Applied ? "applied" : "no payloads for this edition"});
        return;
    }
    line.Put(result.fileName ? "%a at %s%a" : "%a%s%a", {kFailureWords[static_cast<int>(result.failure)],
                                                       result.fileName,
                                                       result.changed ? ", archives left mixed" : nullptr});
}

void AppendRecovery(LogLine& line, const RecoveryResult& result)
{
    line.Put("%a", {kRecoveryWords[static_cast<int>(result.outcome)]});
    if (result.outcome != Recovery::Blocked)
        return;
    line.Put(" (archives %a): ", {kRecoveryWords[static_cast<int>(result.archives)]});
    AppendPatchResult(line, result.problem);
    for (const wchar_t* name : result.inTheWay) {
        if (name)
            line.Put("; in the way: %s", {name});
    }
}

RecoveryResult LoggedEngine::Recover(bool mayRemoveSaves)
{
    const RecoveryResult result = engine_.Recover(mayRemoveSaves);
    LogLine line;
    AppendRecovery(line.Put("recovery: "), result);
    line.Put(result.row ? "; by the row: %a%a" : "%a%a",
             {result.row, result.savesRemoved ? "; the interrupted patch's saves removed" : nullptr});
    log_.Line(line);
    return result;
}

Detection LoggedEngine::Detect()
{
    const Detection detection = engine_.Detect();
    const InstallInfo& info = detection.info;
    log_.Say("detection: %a", {kDetectWords[static_cast<int>(detection.status)]});
    if (detection.status != DetectStatus::Ok)
        return detection;
    if (info.installDir.IsEmpty()) {
        log_.Say("not installed: no install folder, or no Arc04.dat in it");
        return detection;
    }
    log_.Say("install folder: %s", {info.installDir.Text()});
    log_.Say("save folder: %s", {info.saveDir.Text()});
    // The size detection measured: the archive may have changed since.
    const bool known = info.edition >= EditionUnknown && info.edition <= EditionBonusPatched;
    log_.Say("Arc04.dat: %u bytes, edition %a", {static_cast<std::uint32_t>(detection.archiveSize),
                                                 known ? kEditionWords[info.edition] : "?"});
    return detection;
}

WriteProbe LoggedEngine::CanWrite(const VLib3::VPath& installDir)
{
    const WriteProbe probe = engine_.CanWrite(installDir);
    log_.Say("write probe: %a", {kProbeWords[static_cast<int>(probe)]});
    return probe;
}

PatchResult LoggedEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    log_.Say(removeSaves ? "patch, removing the saves" : "patch, keeping the saves");
    const PatchResult result = engine_.Apply(info, removeSaves);
    LogLine line;
    AppendPatchResult(line.Put("patch: "), result);
    log_.Line(line);
    return result;
}
