// The one way the program shows a message to the player.
#pragma once
#include <string>

class CDialogBase;

// The main dialog while it runs: owner of every message box. Null before and after.
void SetMainWindow(const CDialogBase* dialog);

// The program file's name without its extension ("Update" for Update.exe); it follows
// a rename of the file.
std::wstring AppTitle();

// A message box with one OK button and the exclamation icon, owned by the main dialog
// and captioned with the application title. Returns when the player has pressed OK.
void ShowAppMessage(const std::wstring& text) noexcept;
