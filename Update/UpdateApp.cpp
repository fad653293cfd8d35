#include "Update/UpdateApp.h"

#include "Update/window/AppMessage.h"
#include "Update/decisions/CommandLine.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/LoggedEngine.h"
#include "Update/decisions/Unattended.h"
#include "Update/engine/RunEngine.h"
#include "Update/UpdateDlg.h"
#include "host/HostCommandLine.h"
#include "host/HostErrorMode.h"
#include "host/HostLibraries.h"

#include <commctrl.h>

CUpdateApp theApp;

namespace {

// The run ends every error as a code itself; the log only watches.
int RunUnattendedLogged(RunLog& log, const LocatedGame& game, bool removeSaves) noexcept
{
    try {
        RunEngine engine(log, game);
        const ExitCode code = RunUnattended(engine.Port(), removeSaves);
        log.Say(LogEvent::ExitCode, {static_cast<std::uint32_t>(code)});
        return code;
    } catch (...) {
        log.Say(LogEvent::ExitCode, {static_cast<std::uint32_t>(ExitUnexpectedError)});
        return ExitUnexpectedError;
    }
}

} // namespace

BOOL CUpdateApp::InitInstance(ProgramLog& log, const LocatedGame& game)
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

    CUpdateDlg dialog(log.Log(), game);
    // Every way of ending the dialog leads on alike; a dialog that Windows could not make
    // never ran at all, which is no success.
    const bool made = dialog.DoModal() != -1;
    SetMainWindow(nullptr);
    if (!made) {
        ShowAppMessage(texts::kNoDialog);
        m_exitCode = ExitUnexpectedError;
    }
    log.Log().Say(LogEvent::ExitCode, {static_cast<std::uint32_t>(m_exitCode)});
    if (log.Log().Failed())
        ShowAppMessage(LogNotWrittenMessage(log.Path(), log.InGameFolder()));
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Players run the patch from their Downloads folder, where another download may
    // have left a DLL: first thing, before any window, DLLs come from the system folder.
    host::LimitDllSearchToSystemFolder();
    RunOptions options;
    std::vector<std::wstring> args;
    try {
        args = host::CommandLineArguments();
        options = ParseCommandLine(args);
    } catch (...) {
        return ExitUnexpectedError;  // out of memory before anything was shown or changed
    }
    // Nobody is at the screen with /S: no box of Windows' either, before the folders are
    // looked up and the log is opened, which may touch a drive that is not ready.
    if (options.mode != RunMode::Dialog)
        host::NoSystemErrorBoxes();
    // The game's folders first: the log is never opened among the patch's files.
    const LocatedGame game = LocateGame();
    ProgramLog log(options, args, game);
    switch (options.mode) {
    case RunMode::Dialog:
        break;
    case RunMode::Unattended:
        // Nobody is at the screen: no box of Windows' either (the run turns them off
        // first), only the exit code, whatever became of the log.
        return RunUnattendedLogged(log.Log(), game, options.removeSaves);
    case RunMode::BadCommandLine:
        log.Log().Say(LogEvent::BadCommandLine);
        return ExitBadCommandLine;
    }
    theApp.InitInstance(log, game);
    return theApp.ExitCode();
}
