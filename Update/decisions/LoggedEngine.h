// The engine of a run with /LOG: every call goes on to the engine, and the log gets what
// it found and decided: the recovery, detection, the write probe and the patch.
#pragma once
#include "Update/decisions/EnginePort.h"
#include "Update/decisions/LoggedFiles.h"
#include "Update/decisions/RunLog.h"

class LoggedEngine final : public EnginePort {
public:
    LoggedEngine(EnginePort& engine, RunLog& log) : engine_(engine), log_(log) {}

    void NoSystemErrorBoxes() override { engine_.NoSystemErrorBoxes(); }
    RecoveryResult Recover(bool mayRemoveSaves) override;
    Detection Detect() override;
    WriteProbe CanWrite(const VLib3::VPath& installDir) override;
    PatchResult Apply(const InstallInfo& info, bool removeSaves) override;

private:
    EnginePort& engine_;
    RunLog& log_;
};

// The lines' words for the engine's results.
void AppendPatchResult(LogLine& line, const PatchResult& result);
void AppendRecovery(LogLine& line, const RecoveryResult& result);
