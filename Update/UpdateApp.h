// The application object: prepares the common controls, runs the main dialog and ends.
#pragma once
#include "Update/DialogBase.h"

class CUpdateApp {
public:
    // Runs the whole program; gives FALSE, as there is nothing to run after the dialog.
    BOOL InitInstance();

    // The main dialog while it runs: owner of every message box.
    CDialogBase* m_pMainWnd = nullptr;
};

extern CUpdateApp theApp;
