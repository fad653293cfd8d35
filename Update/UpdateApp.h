// The application object: prepares the common controls, runs the main dialog and ends.
// The unattended mode (Update.exe /S) never reaches it: it shows no window.
#pragma once
#include "Update/ProgramLog.h"

#include <windows.h>

class CUpdateApp {
public:
    // Runs the program with its dialog; gives FALSE, as there is nothing to run after it.
    BOOL InitInstance(ProgramLog& log, const LocatedGame& game);
    // 0 once the dialog has run, whatever the player did in it; ExitUnexpectedError when
    // Windows could not make it.
    int ExitCode() const { return m_exitCode; }

private:
    int m_exitCode = 0;
};

extern CUpdateApp theApp;
