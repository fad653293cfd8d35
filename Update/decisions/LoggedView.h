// The main dialog of a run with /LOG: the log gets each message as the player sees it.
#pragma once
#include "Update/decisions/MainDialogLogic.h"
#include "Update/decisions/RunLog.h"

class LoggedView final : public MainDialogView {
public:
    LoggedView(MainDialogView& view, RunLog& log) : view_(view), log_(log) {}

    void ShowInstallDir(const std::wstring& text) override { view_.ShowInstallDir(text); }
    void ShowSaveDir(const std::wstring& text) override { view_.ShowSaveDir(text); }
    void ShowEdition(const std::wstring& text) override { view_.ShowEdition(text); }
    void TickDeleteSaves() override { view_.TickDeleteSaves(); }
    bool IsDeleteSavesTicked() override { return view_.IsDeleteSavesTicked(); }
    void ShowMessage(const std::wstring& text) override;
    void Close() override { view_.Close(); }

private:
    MainDialogView& view_;
    RunLog& log_;
};
