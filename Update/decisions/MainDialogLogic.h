// What the main dialog decides, apart from any window: the tests drive it with fakes.
#pragma once
#include "Update/decisions/EnginePort.h"
#include "Update/decisions/RunLog.h"

#include <string>

// What the main dialog's decisions do to its window.
class MainDialogView {
public:
    virtual ~MainDialogView() = default;

    virtual void ShowInstallDir(const std::wstring& text) = 0;
    virtual void ShowSaveDir(const std::wstring& text) = 0;
    virtual void ShowEdition(const std::wstring& text) = 0;
    virtual void TickDeleteSaves() = 0;
    virtual bool IsDeleteSavesTicked() = 0;  // only BST_CHECKED counts
    virtual void ShowMessage(const std::wstring& text) = 0;
    virtual void Close() = 0;  // ends the dialog as "閉じる" does
};

// Runs the recovery of an interrupted patch, then detection, stores its result in `found`
// (once), fills the controls, ticks the check box and closes the dialog unless patching is
// possible. Returns whether it stays open. Each message shown also goes to `log`.
bool InitialiseMainDialog(MainDialogView& view, EnginePort& engine, InstallInfo& found, RunLog& log);

// The start command: patches `info`, reports the outcome and closes the dialog.
void RunStartCommand(MainDialogView& view, EnginePort& engine, const InstallInfo& info, RunLog& log);
