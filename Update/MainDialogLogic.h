// What the main dialog decides, apart from any window: the tests drive it with a fake.
#pragma once
#include "patch/Detection.h"
#include "patch/Patch.h"

#include <string>

// The operations the main dialog's decisions need from its window and from the engine.
class MainDialogWindow {
public:
    virtual ~MainDialogWindow() = default;

    virtual void SetItemText(int id, const std::wstring& text) = 0;
    virtual void TickDeleteSaves() = 0;
    virtual bool IsDeleteSavesTicked() = 0;  // only BST_CHECKED counts
    virtual void ShowMessage(const std::wstring& text) = 0;
    virtual void EndDialog(int result) = 0;

    virtual Detection DetectInstallation() = 0;
    virtual bool CanWriteInstallDir(const VLib3::VPath& dir) = 0;
    virtual PatchResult ApplyPatch(const InstallInfo& info, bool removeSaves) = 0;
};

// Runs detection, stores its result in `record` (once), fills the controls, ticks the
// check box and ends the dialog unless patching is possible. Returns whether it stays open.
bool InitialiseMainDialog(MainDialogWindow& window, InstallInfo& record);

// The start command: patches `info`, reports the outcome and ends the dialog.
void RunStartCommand(MainDialogWindow& window, const InstallInfo& info);
