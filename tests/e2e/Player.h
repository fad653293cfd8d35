// Plays Update.exe as a player would: starts it, finds its windows, reads them and
// presses their buttons and keys. Shared by the end-to-end tests and the demo tool.
#pragma once
#include "PlaceholderBuild.h"

#include <windows.h>

#include <functional>
#include <set>
#include <string>

// The main dialog's caption in this build: a placeholder build is marked as one.
#if QUORVINT_PLACEHOLDER_BUILD
inline constexpr const wchar_t* kMainCaption = L"【テスト用・ゲームのデータなし】「Quorvint！」アップデートv1.0";
#else
inline constexpr const wchar_t* kMainCaption = L"「Quorvint！」アップデートv1.0";
#endif
inline constexpr const wchar_t* kAboutCaption = L"バージョン情報 Update";

// The window's text as its thread answers it; "<no answer>" when the window went, or its
// thread gave no answer in the player's wait.
std::wstring WindowText(HWND window);
std::wstring ItemText(HWND dialog, int id);
// The control's text once it reads `expected`, or what it reads after the player's wait:
// on a slow machine a read can come before the program's thread has set it.
std::wstring AwaitItemText(HWND dialog, int id, const std::wstring& expected);
bool IsTicked(HWND dialog, int id);
HWND FocusOf(HWND window);  // the focused control of the window's thread

// What a window of the program is, told by what makes it one (its controls, or a caption
// it has from its creation), never by an answer of its thread: a busy program answers
// late, and a window must not be taken for another meanwhile.
enum class WindowKind {
    Unknown,     // not (yet) one of the program's: waited on, never acted on
    MainDialog,  // the one with the start button, in any build
    AboutBox,
    MessageBox,  // a box of Windows' own, with its text control
};
WindowKind KindOf(HWND window);
bool IsMainDialog(HWND window);

// A visible, enabled dialog window (class #32770) of the process, of a known kind and not
// in `done`.
HWND FindActionableWindow(DWORD processId, const std::set<HWND>& done);

// A message box as the player sees it.
struct MessageSeen {
    std::wstring caption;
    std::wstring text;
    std::wstring ownerCaption;
};
MessageSeen ReadMessageBox(HWND box);

// True as soon as the condition holds; false when it still fails after the player's wait
// (minutes: it ends a failed test, never a slow one).
bool WaitFor(const std::function<bool()>& condition);

void PressButton(HWND dialog, int id);  // a click: BM_CLICK posted to the button
void PressKey(HWND window, WORD key);   // a key press posted to the focused control

// One run of the program, ended (killed) at the latest when the object goes.
class UpdateRun {
public:
    // arguments: the command line after the program's name, as it is passed on.
    explicit UpdateRun(const std::wstring& exePath, const std::wstring& arguments = L"");
    ~UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD StartError() const { return startError_; }  // CreateProcess's error when not started
    DWORD ProcessId() const { return processId_; }
    bool Running() const;

    // The next dialog of the program that the player can act on and has not finished
    // with: the main dialog, a message box or an about box; a window of no known kind is
    // passed by until it shows what it is. Null once the program has ended, or after the
    // player's wait without one.
    HWND NextWindow();
    // Marks a window as dealt with, so that NextWindow passes it by while it closes.
    void Done(HWND window) { done_.insert(window); }

    // Reads a message box, presses its OK button and marks it done.
    MessageSeen DismissMessageBox(HWND box);

    // Waits for the end of the program; false when it is still running after the wait.
    bool WaitForExit();
    // The program's exit code once it has ended; STILL_ACTIVE (259) before.
    DWORD ExitCode() const;

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD startError_ = 0;
    std::set<HWND> done_;
};
