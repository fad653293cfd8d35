// The one way the program shows a message to the player.
#pragma once
#include <windows.h>

#include <string>

// The main dialog's window, set as it is made: owner of every message box while it is
// there. Null before and after.
void SetMainWindow(HWND window);

// The program file's name without its extension ("Update" for Update.exe); it follows
// a rename of the file.
std::wstring AppTitle();

// A message box with one OK button and the exclamation icon, owned by the main dialog
// and captioned with the application title. Returns when the player has pressed OK.
void ShowAppMessage(const std::wstring& text) noexcept;
