// The main dialog: shows the installation, and patches it when the player presses start.
#pragma once
#include "Update/window/DialogBase.h"
#include "Update/decisions/LoggedEngine.h"
#include "Update/decisions/MainDialogLogic.h"
#include "Update/engine/RunEngine.h"

// The installation found when the dialog opened; written once, by OnInitDialog.
extern InstallInfo g_installInfo;

class CUpdateDlg : public CDialogBase, private MainDialogView {
public:
    // game: the folders the program looked up at its start.
    CUpdateDlg(RunLog& log, const LocatedGame& game);

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void OnBnClickedStart();
    bool OnSysCommand(WPARAM id, LPARAM lParam);
    bool OnPaint();
    HCURSOR OnQueryDragIcon();
    void AppendAboutItem();

    // MainDialogView: what the decisions do to the window.
    void ShowInstallDir(const std::wstring& text) override;
    void ShowSaveDir(const std::wstring& text) override;
    void ShowEdition(const std::wstring& text) override;
    void TickDeleteSaves() override;
    bool IsDeleteSavesTicked() override;
    void ShowMessage(const std::wstring& text) override;
    void Close() override;


    HICON m_icon;  // shared icon: never destroyed
    HWND m_deleteSavesCheck = nullptr;
    RunLog& m_log;
    RunEngine m_engine;  // with /LOG, the one that logs
};
