#include "Update/decisions/MainDialogLogic.h"

#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/StartCheck.h"

namespace {

const wchar_t* EditionText(std::int32_t edition)
{
    return edition == EditionBonus ? texts::kEditionBonus : texts::kEditionNormal;
}

// The message as the player sees it, and the same in the log.
void Tell(MainDialogView& view, RunLog& log, const std::wstring& text)
{
    log.Say(LogEvent::Message, {text.c_str()});
    view.ShowMessage(text);
}

// The folders, or "not installed" in every field; then the edition and the probe.
StartCheck ShowInstallation(MainDialogView& view, EnginePort& engine, const Detection& detection, RunLog& log)
{
    const InstallInfo& info = detection.info;
    StartCheck check = CheckDetection(detection);
    if (check == StartCheck::NotInstalled) {
        Tell(view, log, texts::kNotInstalled);
        view.ShowInstallDir(texts::kNotInstalledField);
        view.ShowSaveDir(texts::kNotInstalledField);
        view.ShowEdition(texts::kNotInstalledField);
        return check;
    }
    if (detection.status == DetectStatus::Ok) {
        view.ShowInstallDir(info.installDir.Text());
        view.ShowSaveDir(info.saveDir.Text());
    }
    // Only the two unpatched editions are shown and probed for write access.
    if (check == StartCheck::Patchable) {
        view.ShowEdition(EditionText(info.edition));
        check = ProbeInstallDir(engine, info);
    }
    if (check != StartCheck::Patchable)
        Tell(view, log, StartCheckMessage(check));
    return check;
}

} // namespace

bool InitialiseMainDialog(MainDialogView& view, EnginePort& engine, InstallInfo& found, RunLog& log)
{
    // An interrupted patch is brought to an end before anything is shown; only after an
    // undo is there still a patch to offer.
    // The player who chose to remove the saves is the one at the screen: the journal
    // names the save folder of the account that ran the patch.
    const RecoveryResult recovery = engine.Recover(true);
    if (recovery.outcome != Recovery::NothingToDo)
        Tell(view, log, RecoveryMessage(recovery, ProbeNamesTakenBehind(engine, recovery)));
    if (recovery.outcome != Recovery::NothingToDo && recovery.outcome != Recovery::Undone) {
        view.TickDeleteSaves();
        view.Close();
        return false;
    }
    const Detection detection = engine.Detect();
    found = detection.info;
    const bool keepOpen = ShowInstallation(view, engine, detection, log) == StartCheck::Patchable;
    // Ticked in every case, also when the dialog is about to end.
    view.TickDeleteSaves();
    if (!keepOpen)
        view.Close();
    return keepOpen;
}

void RunStartCommand(MainDialogView& view, EnginePort& engine, const InstallInfo& info, RunLog& log)
{
    const bool removeSaves = view.IsDeleteSavesTicked();
    Tell(view, log, PatchResultMessage(engine.Apply(info, removeSaves)));
    view.Close();
}
