#include "Update/UpdateApp.h"

#include "Update/AppMessage.h"
#include "Update/CommandLine.h"
#include "Update/DialogTexts.h"
#include "Update/Unattended.h"
#include "Update/UpdateDlg.h"
#include "host/HostLibraries.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

CUpdateApp theApp;

namespace {

// The arguments after the program's own name, split as Windows splits them.
std::vector<std::wstring> CommandLineArguments()
{
    std::vector<std::wstring> args;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return args;
    for (int i = 1; i < count; ++i)
        args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

} // namespace

BOOL CUpdateApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CDialogBase::SetFailureText(texts::kUnexpectedError);
    CUpdateDlg dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();  // every way of ending leads on alike
    SetMainWindow(nullptr);
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Players run the patch from their Downloads folder, where another download may
    // have left a DLL: every DLL loaded from here on comes from the system folder.
    host::LimitDllSearchToSystemFolder();
    const RunOptions options = ParseCommandLine(CommandLineArguments());
    switch (options.mode) {
    case RunMode::Dialog:
        break;
    case RunMode::Unattended: {
        GameEngine engine;
        return RunUnattended(engine, options.removeSaves);
    }
    case RunMode::BadCommandLine:
        return ExitBadCommandLine;
    }
    theApp.InitInstance();
    return 0;
}
