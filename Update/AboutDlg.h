// The about box, opened from the main dialog's system menu.
#pragma once
#include "Update/window/DialogBase.h"

class CAboutDlg : public CDialogBase {
public:
    explicit CAboutDlg(HWND owner);
};
