// The reference for the start-up benchmark: the program's own dialog with nothing else,
// built with the same toolchain, runtime and resources as Update.exe. Built a second time
// with QUORVINT_LOOK_UP_FOLDERS, it also looks the game's folders up as the program does
// (the uninstall entry and the shell's folders), which tells the platform's share of the
// start-up from the program's own.
#include <windows.h>
#include <commctrl.h>

#include "resource.h"
#if QUORVINT_LOOK_UP_FOLDERS
#include "patch/Detection.h"
#endif

namespace {

INT_PTR CALLBACK MinimalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
#if QUORVINT_LOOK_UP_FOLDERS
    const LocatedGame located = LocateGame();
    if (located.status != DetectStatus::Ok)
        return 1;
#endif
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, MinimalProc, 0);
    return 0;
}
