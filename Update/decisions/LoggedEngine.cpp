#include "Update/decisions/LoggedEngine.h"

#include "support/VFileStream.h"

namespace {

const char* const kFailureWords[] = {"none", "in use", "read-only", "disk full", "damaged program",
                                        "in the way", "another copy running", "failed"};
const char* const kRecoveryWords[] = {"nothing to do", "completed", "undone", "stopped", "busy"};
const char* const kDetectWords[] = {"ok", "install folder too long", "save folder too long",
                                       "Arc04.dat cannot be opened", "failed"};
const char* const kEditionWords[] = {"unknown", "normal", "bonus", "normal, patched", "bonus, patched"};
const char* const kProbeWords[] = {"writable", "refused", "Probe0.qv to Probe9.qv all taken", "failed"};

// The size detection measured, told apart from an archive that cannot be opened.
void AppendArchiveSize(LogLine& line, const VLib3::VPath& installDir)
{
    VLib3::VPath archive = installDir;
    VLib3::VIFStream stream;
    if (!archive.CanAppend(L"Arc04.dat"))
        return void(line << "path too long");
    archive.Append(L"Arc04.dat");
    if (!stream.Open(archive.Text()))
        return void(line << "cannot be opened");
    stream.Seek(0, SEEK_END);
    line.Number(static_cast<std::uint32_t>(stream.Tell())) << " bytes";
}

} // namespace

void AppendPatchResult(LogLine& line, const PatchResult& result)
{
    if (result.outcome == PatchOutcome::Applied || result.outcome == PatchOutcome::InvalidEdition) {
        line << (result.outcome == PatchOutcome::Applied ? "applied" : "no payloads for this edition");
        return;
    }
    line << kFailureWords[static_cast<int>(result.failure)];
    if (result.fileName)
        line << " at " << result.fileName;
    if (result.archivesMixed)
        line << ", archives left mixed";
}

void AppendRecovery(LogLine& line, const RecoveryResult& result)
{
    line << kRecoveryWords[static_cast<int>(result.outcome)];
    if (result.outcome != Recovery::Stopped)
        return;
    line << " (archives " << kRecoveryWords[static_cast<int>(result.archives)] << "): ";
    AppendPatchResult(line, result.problem);
    for (const wchar_t* name : result.inTheWay) {
        if (name)
            line << "; in the way: " << name;
    }
}

RecoveryResult LoggedEngine::Recover(bool mayRemoveSaves)
{
    const RecoveryResult result = engine_.Recover(mayRemoveSaves);
    LogLine line;
    AppendRecovery(line << "recovery: ", result);
    if (result.row)
        line << "; by the row: " << result.row;
    if (result.savesRemoved)
        line << "; the interrupted patch's saves removed";
    log_.Line(line);
    return result;
}

Detection LoggedEngine::Detect()
{
    const Detection detection = engine_.Detect();
    const InstallInfo& info = detection.info;
    LogLine status;
    log_.Line(status << "detection: " << kDetectWords[static_cast<int>(detection.status)]);
    if (detection.status != DetectStatus::Ok)
        return detection;
    LogLine install, save, archive;
    if (info.installDir.IsEmpty()) {
        log_.Line(install << "not installed: no install folder, or no Arc04.dat in it");
        return detection;
    }
    log_.Line(install << "install folder: " << info.installDir.Text());
    log_.Line(save << "save folder: " << info.saveDir.Text());
    AppendArchiveSize(archive << "Arc04.dat: ", info.installDir);
    const bool known = info.edition >= EditionUnknown && info.edition <= EditionBonusPatched;
    log_.Line(archive << ", edition " << (known ? kEditionWords[info.edition] : "?"));
    return detection;
}

WriteProbe LoggedEngine::CanWrite(const VLib3::VPath& installDir)
{
    const WriteProbe probe = engine_.CanWrite(installDir);
    LogLine line;
    log_.Line(line << "write probe: " << kProbeWords[static_cast<int>(probe)]);
    return probe;
}

PatchResult LoggedEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    LogLine start, end;
    log_.Line(start << (removeSaves ? "patch, removing the saves" : "patch, keeping the saves"));
    const PatchResult result = engine_.Apply(info, removeSaves);
    AppendPatchResult(end << "patch: ", result);
    log_.Line(end);
    return result;
}
