// player.exe: plays Update.exe once, for the demo and the screenshot.
//   player.exe UPDATE_EXE play [--untick]  answers every message, ticks (or unticks) the
//                                          check box, presses start and prints what it saw
//   player.exe UPDATE_EXE show             waits for the dialog, prints "ready L T R B",
//                                          then closes it when a line arrives on stdin
// UPDATE_EXE is a Windows path. Exit status 0 when the program ran and ended.
#include "Player.h"
#include "Update/resource.h"

#include <cstdio>
#include <string>

namespace {

void Print(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    std::fputs(utf8.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Answers message boxes, printing them, until the main dialog is up or the program ends.
HWND AnswerMessages(UpdateRun& run)
{
    for (HWND window = run.NextWindow(); window; window = run.NextWindow()) {
        if (WindowText(window) == kMainCaption)
            return window;
        const MessageSeen seen = run.DismissMessageBox(window);
        Print(L"message box [" + seen.caption + L"]: " + seen.text);
    }
    return nullptr;
}

int Play(UpdateRun& run, bool untick)
{
    HWND dialog = AnswerMessages(run);
    if (dialog) {
        Print(L"dialog: インストール先 = " + ItemText(dialog, IDC_INSTALL_DIR));
        Print(L"dialog: セーブデータの場所 = " + ItemText(dialog, IDC_SAVE_DIR));
        Print(L"dialog: 特典パッチ適応 = " + ItemText(dialog, IDC_EDITION));
        if (untick == IsTicked(dialog, IDC_DELETE_SAVES))
            PressButton(dialog, IDC_DELETE_SAVES);
        WaitFor([&] { return untick != IsTicked(dialog, IDC_DELETE_SAVES); });
        Print(std::wstring(L"dialog: セーブデータを削除する = ") + (IsTicked(dialog, IDC_DELETE_SAVES) ? L"yes" : L"no"));
        Print(L"player presses アップデート開始");
        run.Done(dialog);
        PressButton(dialog, IDC_START);
        AnswerMessages(run);
    }
    return run.WaitForExit() ? 0 : 1;
}

int Show(UpdateRun& run)
{
    HWND dialog = AnswerMessages(run);
    if (!dialog)
        return 1;
    RECT r{};
    GetWindowRect(dialog, &r);
    Print(L"ready " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) +
          L" " + std::to_wstring(r.bottom));
    char line[16];
    std::fgets(line, sizeof(line), stdin);
    run.Done(dialog);
    PressButton(dialog, IDCANCEL);
    return run.WaitForExit() ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc >= 3 ? argv[2] : L"";
    if (command != L"play" && command != L"show") {
        std::fputs("usage: player.exe UPDATE_EXE play [--untick] | show\n", stderr);
        return 2;
    }
    UpdateRun run(argv[1]);
    if (!run.Started()) {
        Print(L"player: cannot start " + std::wstring(argv[1]));
        return 1;
    }
    if (command == L"show")
        return Show(run);
    return Play(run, argc >= 4 && std::wstring(argv[3]) == L"--untick");
}
