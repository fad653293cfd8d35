// Record what the main dialog's decisions do to the window and ask of the engine, in
// one list of calls so that their order shows.
#pragma once
#include "Update/decisions/MainDialogLogic.h"
#include "tests/common/GameInfo.h"

#include <string>
#include <vector>

using CallLog = std::vector<std::wstring>;

// What detection gives for an installation found in dir, and for a failed detection.
inline Detection DetectionOf(std::int32_t edition, const wchar_t* dir, const wchar_t* saveDir)
{
    Detection detection;
    detection.info = InstallInfoOf(dir, saveDir, edition);
    return detection;
}
inline Detection DetectionWith(DetectStatus status)
{
    Detection detection;
    detection.status = status;
    return detection;
}

struct FakeMainDialogView : MainDialogView {
    explicit FakeMainDialogView(CallLog& log) : calls(log) {}

    bool ticked = false;  // the check box, as the player left it
    CallLog& calls;

    void ShowInstallDir(const std::wstring& text) override { calls.push_back(L"install dir " + text); }
    void ShowSaveDir(const std::wstring& text) override { calls.push_back(L"save dir " + text); }
    void ShowEdition(const std::wstring& text) override { calls.push_back(L"edition " + text); }
    void TickDeleteSaves() override
    {
        ticked = true;
        calls.push_back(L"tick");
    }
    bool IsDeleteSavesTicked() override
    {
        calls.push_back(L"read check");
        return ticked;
    }
    void ShowMessage(const std::wstring& text) override { calls.push_back(L"message " + text); }
    void Close() override { calls.push_back(L"close"); }
};

struct FakeEnginePort : EnginePort {
    explicit FakeEnginePort(CallLog& log) : calls(log) {}

    // Answers the fake gives.
    Detection detection;
    bool canWrite = true;
    WriteProbe notWritable = WriteProbe::Refused;  // the probe's answer when canWrite is false
    PatchResult patchResult = kApplied;
    RecoveryResult recovery;

    // What the patch was asked to do.
    bool appliedRemoveSaves = false;
    InstallInfo appliedInfo;
    CallLog& calls;

    // Whether Windows' error boxes were off, and whether already when the recovery ran.
    bool quiet = false;
    bool quietAtRecovery = false;
    bool recoveryMayRemoveSaves = false;
    void NoSystemErrorBoxes() override { quiet = true; }

    // Logged only when it has something to report, so that the other logs stay as they are.
    RecoveryResult Recover(bool mayRemoveSaves) override
    {
        quietAtRecovery = quiet;
        recoveryMayRemoveSaves = mayRemoveSaves;
        if (recovery.outcome != Recovery::NothingToDo)
            calls.push_back(L"recover");
        return recovery;
    }
    Detection Detect() override
    {
        calls.push_back(L"detect");
        return detection;
    }
    WriteProbe CanWrite(const VLib3::VPath& dir) override
    {
        calls.push_back(std::wstring(L"probe ") + dir.Text());
        return canWrite ? WriteProbe::Writable : notWritable;
    }
    PatchResult Apply(const InstallInfo& info, bool removeSaves) override
    {
        calls.push_back(L"patch");
        appliedInfo = info;
        appliedRemoveSaves = removeSaves;
        return patchResult;
    }
};
