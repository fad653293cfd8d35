#include "Update/AboutDlg.h"

#include "Update/resource.h"

// Everything else is the dialog layer's own handling: OK, Enter and Esc close it.
CAboutDlg::CAboutDlg(HWND owner) : CDialogBase(IDD_ABOUT, owner) {}
