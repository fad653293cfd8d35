#include "Player.h"

#include "Update/resource.h"

#include <vector>

namespace {

// The waits end a test that has failed, never one that is only slow: in the emulated
// machine, on a busy host, a first window has taken minutes.
constexpr DWORD kWaitMs = 600000;
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;
constexpr int kMessageTextId = 0xFFFF;  // the static text of a message box
const std::wstring kNoAnswer = L"<no answer>";

// The answer to a message; false when the window went, or gave no answer in the wait. A
// thread that is busy (loading a font on a slow machine, say) answers late: it is waited
// for, never taken as an empty answer.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    const ULONGLONG start = GetTickCount64();
    while (IsWindow(window)) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
            answer = static_cast<LRESULT>(result);
            return true;
        }
        if (GetTickCount64() - start >= kWaitMs)
            break;
        Sleep(kPollMs);
    }
    return false;
}

bool HasClass(HWND window, const wchar_t* className)
{
    wchar_t name[16] = {};
    return window && GetClassNameW(window, name, 16) && lstrcmpiW(name, className) == 0;
}

struct Search {
    DWORD processId;
    const std::set<HWND>* done;
    HWND found;
};

BOOL CALLBACK FindActionable(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
        !HasClass(window, L"#32770") || search->done->count(window) || KindOf(window) == WindowKind::Unknown)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

WindowKind KindOf(HWND window)
{
    // Neither lookup sends the window a message: its controls and the caption that the
    // window manager holds since the window was made.
    if (GetDlgItem(window, IDC_START))
        return WindowKind::MainDialog;
    wchar_t caption[64] = {};
    InternalGetWindowText(window, caption, 64);
    if (std::wstring(caption) == kAboutCaption)
        return WindowKind::AboutBox;
    if (HasClass(GetDlgItem(window, kMessageTextId), L"Static"))
        return WindowKind::MessageBox;
    return WindowKind::Unknown;
}

bool IsMainDialog(HWND window)
{
    return KindOf(window) == WindowKind::MainDialog;
}

HWND FindActionableWindow(DWORD processId, const std::set<HWND>& done)
{
    Search search{processId, &done, nullptr};
    EnumWindows(&FindActionable, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window)
{
    LRESULT length = 0;
    if (!Send(window, WM_GETTEXTLENGTH, 0, 0, length))
        return kNoAnswer;
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    LRESULT copied = 0;
    if (!Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), copied))
        return kNoAnswer;
    return std::wstring(text.data(), static_cast<std::size_t>(copied));
}

std::wstring ItemText(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? WindowText(item) : L"<no control " + std::to_wstring(id) + L">";
}

std::wstring AwaitItemText(HWND dialog, int id, const std::wstring& expected)
{
    std::wstring text;
    WaitFor([&] { return (text = ItemText(dialog, id)) == expected; });
    return text;
}

bool IsTicked(HWND dialog, int id)
{
    LRESULT state = BST_UNCHECKED;
    return Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, state) && state == BST_CHECKED;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

MessageSeen ReadMessageBox(HWND box)
{
    MessageSeen seen;
    // A box can be visible before its thread has filled it in (seen on slow, emulated
    // machines), and every box of the program has a text.
    WaitFor([&] { return !(seen.text = ItemText(box, kMessageTextId)).empty(); });
    seen.caption = WindowText(box);
    // Every window of the program that owns a box has a caption.
    HWND owner = GetWindow(box, GW_OWNER);
    if (owner)
        WaitFor([&] { return !(seen.ownerCaption = WindowText(owner)).empty(); });
    else
        seen.ownerCaption = L"<no owner>";
    return seen;
}

bool WaitFor(const std::function<bool()>& condition)
{
    for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
        if (condition())
            return true;
        Sleep(kPollMs);
    }
    return condition();
}

void PressButton(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void PressKey(HWND window, WORD key)
{
    HWND focus = FocusOf(window);
    HWND target = focus ? focus : window;
    // The dialog's modal loop passes the key through IsDialogMessage, as a real one.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

UpdateRun::UpdateRun(const std::wstring& exePath, const std::wstring& arguments)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + exePath + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
    } else {
        startError_ = GetLastError();
    }
}

UpdateRun::~UpdateRun()
{
    if (!process_)
        return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, kWaitMs);
    }
    CloseHandle(process_);
}

bool UpdateRun::Running() const
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

HWND UpdateRun::NextWindow()
{
    if (!process_)
        return nullptr;
    for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
        if (HWND found = FindActionableWindow(processId_, done_))
            return found;
        if (WaitForSingleObject(process_, kPollMs) != WAIT_TIMEOUT)
            return nullptr;
    }
    return nullptr;
}

MessageSeen UpdateRun::DismissMessageBox(HWND box)
{
    MessageSeen seen = ReadMessageBox(box);
    Done(box);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return seen;
}

bool UpdateRun::WaitForExit()
{
    return process_ && WaitForSingleObject(process_, kWaitMs) == WAIT_OBJECT_0;
}

DWORD UpdateRun::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (process_)
        GetExitCodeProcess(process_, &code);
    return code;
}
