#include "Update/UpdateApp.h"

#include "Update/window/AppMessage.h"
#include "Update/decisions/CommandLine.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/Unattended.h"
#include "Update/UpdateDlg.h"
#include "host/HostCommandLine.h"
#include "host/HostLibraries.h"

#include <commctrl.h>

CUpdateApp theApp;

BOOL CUpdateApp::InitInstance()
{
    // Loaded now that the DLL search is limited, not imported: the loader would load it,
    // and the DLLs it loads by name, before the program's first line. The manifest still
    // gives version 6 and its window classes.
    const host::SystemLibrary commonControls(L"comctl32.dll");
    if (auto init = commonControls.Find<decltype(&InitCommonControlsEx)>("InitCommonControlsEx")) {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof(controls);
        controls.dwICC = ICC_WIN95_CLASSES;
        init(&controls);
    }

    CUpdateDlg dialog;
    // Every way of ending the dialog leads on alike; a dialog that Windows could not make
    // never ran at all, which is no success.
    const bool made = dialog.DoModal() != -1;
    SetMainWindow(nullptr);
    if (!made) {
        ShowAppMessage(texts::kNoDialog);
        m_exitCode = ExitUnexpectedError;
    }
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Players run the patch from their Downloads folder, where another download may
    // have left a DLL: first thing, before any window, DLLs come from the system folder.
    host::LimitDllSearchToSystemFolder();
    RunOptions options;
    try {
        options = ParseCommandLine(host::CommandLineArguments());
    } catch (...) {
        return ExitUnexpectedError;  // out of memory before anything was shown or changed
    }
    switch (options.mode) {
    case RunMode::Dialog:
        break;
    case RunMode::Unattended: {
        // Nobody is at the screen: no box of Windows' either (the run turns them off
        // first), only the exit code; the run ends every error as one itself.
        RealEnginePort engine;
        return RunUnattended(engine, options.removeSaves);
    }
    case RunMode::BadCommandLine:
        return ExitBadCommandLine;
    }
    theApp.InitInstance();
    return theApp.ExitCode();
}
