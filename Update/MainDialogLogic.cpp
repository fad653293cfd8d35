#include "Update/MainDialogLogic.h"

#include "Update/DialogTexts.h"
#include "Update/resource.h"

#include <windows.h>

namespace {

// Fills the edition field for a recognised installation and decides whether the
// dialog stays open. Only the two unpatched editions are probed for write access.
bool ShowEdition(MainDialogWindow& window, const InstallInfo& info)
{
    const wchar_t* editionText = nullptr;
    switch (info.edition) {
    case EditionNormal:
        editionText = texts::kEditionNormal;
        break;
    case EditionBonus:
        editionText = texts::kEditionBonus;
        break;
    case EditionNormalPatched:
        window.ShowMessage(texts::kNormalPatched);
        return false;
    case EditionBonusPatched:
        window.ShowMessage(texts::kBonusPatched);
        return false;
    default:
        window.ShowMessage(texts::kInvalidData);
        return false;
    }
    window.SetItemText(IDC_EDITION, editionText);
    if (window.CanWriteInstallDir(info.installDir))
        return true;
    window.ShowMessage(texts::kNoAccess);
    return false;
}

bool ShowInstallation(MainDialogWindow& window, const InstallInfo& info)
{
    if (info.installDir.IsEmpty()) {
        window.ShowMessage(texts::kNotInstalled);
        for (int id : {IDC_INSTALL_DIR, IDC_SAVE_DIR, IDC_EDITION})
            window.SetItemText(id, texts::kNotInstalledField);
        return false;
    }
    window.SetItemText(IDC_INSTALL_DIR, info.installDir.Text());
    window.SetItemText(IDC_SAVE_DIR, info.saveDir.Text());
    return ShowEdition(window, info);
}

} // namespace

bool InitialiseMainDialog(MainDialogWindow& window, InstallInfo& record)
{
    const Detection detection = window.DetectInstallation();
    record = detection.info;

    bool keepOpen = false;
    switch (detection.status) {
    case DetectOk:
        keepOpen = ShowInstallation(window, record);
        break;
    case DetectPathTooLong:
        window.ShowMessage(texts::kPathTooLong);
        break;
    case DetectFailed:
        window.ShowMessage(texts::kDetectFailed);
        break;
    }

    // Ticked in every case, also when the dialog is about to end.
    window.TickDeleteSaves();
    if (!keepOpen)
        window.EndDialog(IDCANCEL);
    return keepOpen;
}

void RunStartCommand(MainDialogWindow& window, const InstallInfo& info)
{
    const bool removeSaves = window.IsDeleteSavesTicked();
    window.ShowMessage(PatchResultMessage(window.ApplyPatch(info, removeSaves)));
    window.EndDialog(IDCANCEL);
}
