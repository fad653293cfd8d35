// The application object: prepares the common controls, runs the main dialog and ends.
#pragma once
#include <windows.h>

class CUpdateApp {
public:
    // Runs the whole program; gives FALSE, as there is nothing to run after the dialog.
    BOOL InitInstance();
};

extern CUpdateApp theApp;
