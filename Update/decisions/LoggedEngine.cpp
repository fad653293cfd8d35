/*
 * Passes each call on to the wrapped engine, logs what came back and returns it unchanged, so the
 * caller decides just as it would without a log. Results become words through tables indexed by
 * enum value. AppendRecovery reuses AppendPatchResult for the problem inside a stopped recovery.
 * Results made of several parts are gathered in one LogLine and handed to the log once, so they
 * stand on a single line.
 */
#include "Update/decisions/LoggedEngine.h"

namespace {

// Indexed by the numeric value of PatchFailure with no range check, so the words must keep the
// enum's order and a new value needs a word here. The recovery, archives, detection and probe
// tables follow the same rule.
const char* const kFailureWords[] = {"none", "in use", "read-only", "disk full", "damaged program",
                                        "in the way", "another copy running", "failed"};
const char* const kRecoveryWords[] = {"nothing to do", "completed", "undone", "stopped", "busy"};
const char* const kArchivesWords[] = {"untouched", "all new", "all old", "mixed"};
const char* const kDetectWords[] = {"ok", "install folder too long", "save folder too long",
                                       "Arc04.dat cannot be opened", "failed"};
// EditionUnknown has to be 0 for these words to line up. Detect checks the range before it looks
// here.
const char* const kEditionWords[] = {"unknown", "normal", "bonus", "normal, patched", "bonus, patched"};
const char* const kProbeWords[] = {"writable", "refused", "Probe0.qv to Probe9.qv all taken", "failed"};

template <std::size_t N>
void AppendInTheWay(LogLine& line, const wchar_t* const (&names)[N])
{
    for (const wchar_t* name : names) {
        if (name)
            line.Put(LogEvent::InTheWay, {name});
    }
}

} // namespace

void AppendPatchResult(LogLine& line, const PatchResult& result)
{
    if (result.outcome == PatchOutcome::Applied || result.outcome == PatchOutcome::InvalidEdition) {
        line.Put(LogEvent::Word, {result.outcome == PatchOutcome::Applied ? "applied" : "no payloads for this edition"});
        return;
    }
    // Both formats take the same three arguments, but FailedAt puts " at " before the file name,
    // which would dangle without one. A file in use with mixed archives reads "in use at
    // Arc04.dat, archives left mixed".
    line.Put(result.fileName ? LogEvent::FailedAt : LogEvent::Words,
             {kFailureWords[static_cast<int>(result.failure)], result.fileName,
              result.archivesMixed ? ", archives left mixed" : nullptr});
    AppendInTheWay(line, result.inTheWay);
}

void AppendRecovery(LogLine& line, const RecoveryResult& result)
{
    line.Put(LogEvent::Word, {kRecoveryWords[static_cast<int>(result.outcome)]});
    // The archives and the problem are logged for a stopped recovery only; for the other outcomes
    // the word is enough.
    if (result.outcome != Recovery::Stopped)
        return;
    line.Put(LogEvent::Stopped, {kArchivesWords[static_cast<int>(result.archives)]});
    AppendPatchResult(line, result.problem);
    AppendInTheWay(line, result.inTheWay);
}

RecoveryResult LoggedEngine::Recover(bool mayRemoveSaves)
{
    const RecoveryResult result = engine_.Recover(mayRemoveSaves);
    LogLine line;
    // Put returns the line itself, so "recovery: " is already in place when AppendRecovery adds to
    // it.
    AppendRecovery(line.Put(LogEvent::Recovery), result);
    const char* saves = result.savesRemoved ? "; the interrupted patch's saves removed" : nullptr;
    if (result.row)
        line.Put(LogEvent::ByTheRow, {result.row, saves});
    else
        line.Put(LogEvent::Word, {saves});
    log_.Line(line);
    return result;
}

Detection LoggedEngine::Detect()
{
    const Detection detection = engine_.Detect();
    const InstallInfo& info = detection.info;
    log_.Say(LogEvent::Detection, {kDetectWords[static_cast<int>(detection.status)]});
    if (detection.status != DetectStatus::Ok)
        return detection;
    // Status Ok with an empty install folder means the game was not found, so there are no folders
    // or sizes to log.
    if (info.installDir.IsEmpty()) {
        log_.Say(LogEvent::NotInstalled);
        return detection;
    }
    log_.Say(LogEvent::InstallFolder, {info.installDir.Text()});
    log_.Say(LogEvent::SaveFolder, {info.saveDir.Text()});
    // The size detection measured: the archive may have changed since.
    const bool known = info.edition >= EditionUnknown && info.edition <= EditionBonusPatched;
    const char* edition = known ? kEditionWords[info.edition] : "?";
    // For 5 GiB and 10 bytes, the shift by 32 gives 1, so the long form is used: the shift by 30
    // gives 5 and the mask leaves 10. One byte under 4 GiB still fits the plain form.
    const std::uint64_t size = detection.archiveSize;
    // Past 4 GiB in whole GiB and the rest: the log's numbers are 32-bit, and a shift
    // needs no 64-bit division.
    if (!detection.archiveIsPlainFile)
        log_.Say(LogEvent::ArchiveNotAFile, {edition});
    else if (size >> 32)
        log_.Say(LogEvent::ArchivePast4GiB, {static_cast<std::uint32_t>(size >> 30),
                                             static_cast<std::uint32_t>(size & ((1u << 30) - 1)), edition});
    else
        log_.Say(LogEvent::Archive, {static_cast<std::uint32_t>(size), edition});
    return detection;
}

WriteProbe LoggedEngine::CanWrite(const VLib3::VPath& installDir)
{
    const WriteProbe probe = engine_.CanWrite(installDir);
    log_.Say(LogEvent::WriteProbe, {kProbeWords[static_cast<int>(probe)]});
    return probe;
}

PatchResult LoggedEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    // Said before the engine starts, so the choice about the saves is logged ahead of the patch's
    // result.
    log_.Say(removeSaves ? LogEvent::PatchRemovingSaves : LogEvent::PatchKeepingSaves);
    const PatchResult result = engine_.Apply(info, removeSaves);
    LogLine line;
    AppendPatchResult(line.Put(LogEvent::Patch), result);
    log_.Line(line);
    return result;
}
