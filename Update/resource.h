// Resource ids of Update.exe, shared by Update.rc and the code.
#pragma once

// Dialog templates
#define IDD_ABOUT 100
#define IDD_MAIN 102

// Strings
#define IDS_ABOUT_MENU 101

// Icons
#define IDI_MAIN 128

// Controls of the main dialog
#define IDC_INSTALL_DIR 1000
#define IDC_SAVE_DIR 1001
#define IDC_EDITION 1002
#define IDC_DELETE_SAVES 1004
#define IDC_START 1005

// System-menu command that opens the about box (Windows ignores the low four bits)
#define IDM_SHOW_ABOUT 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
