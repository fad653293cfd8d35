// player.exe: plays Update.exe for the demo, the screenshot and the signing check.
//   player.exe sample DIR            makes a sample installation of the normal edition in
//                                    DIR (saves beside the archives) and registers it
//   player.exe files DIR             the same files, not registered (for the mounted tests)
//   player.exe play EXE [--untick]   answers every message, ticks (or unticks) the check
//                                    box, presses start and prints what it saw
//   player.exe watch EXE             prints what the program shows while a person plays
//   player.exe show EXE              waits for the dialog, prints "ready L T R B", then
//                                    closes it when a line arrives on stdin
// Paths are Windows paths. Exit status 0 when it went through.
#include "tests/e2e/Player.h"
#include "Update/resource.h"
#include "tests/common/Installation.h"

#include <fcntl.h>
#include <io.h>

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

void PrintMessage(const MessageSeen& seen)
{
    Print(L"message box [" + seen.caption + L"]: " + seen.text);
}

void PrintDialog(HWND dialog)
{
    // The caption is never empty; a busy machine may answer the first read late.
    std::wstring caption;
    WaitFor([&] { return !(caption = WindowText(dialog)).empty(); });
    Print(L"dialog: " + caption);  // a placeholder build says so here
    Print(L"dialog: インストール先 = " + ItemText(dialog, IDC_INSTALL_DIR));
    Print(L"dialog: セーブデータの場所 = " + ItemText(dialog, IDC_SAVE_DIR));
    Print(L"dialog: 特典パッチ適応 = " + ItemText(dialog, IDC_EDITION));
}

// Answers message boxes, printing them, until the main dialog is up or the program ends.
HWND AnswerMessages(UpdateRun& run)
{
    for (HWND window = run.NextWindow(); window; window = run.NextWindow()) {
        if (IsMainDialog(window))
            return window;
        PrintMessage(run.DismissMessageBox(window));
    }
    return nullptr;
}

int Play(UpdateRun& run, bool untick)
{
    HWND dialog = AnswerMessages(run);
    if (dialog) {
        PrintDialog(dialog);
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

int Watch(UpdateRun& run)
{
    while (run.Running()) {
        HWND window = run.NextWindow();
        if (!window)
            continue;
        if (IsMainDialog(window))
            PrintDialog(window);
        else
            PrintMessage(ReadMessageBox(window));
        run.Done(window);
    }
    return 0;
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

int Sample(const std::wstring& dir, bool registered)
{
    try {
        WriteSampleInstallation(dir, EditionNormal);
        if (registered)
            RegisterInstallLocation(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "player: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);  // plain "\n" line ends for the scripts that read it
    const std::wstring command = argc >= 3 ? argv[1] : L"";
    if (command == L"sample" || command == L"files")
        return Sample(argv[2], command == L"sample");
    if (command != L"play" && command != L"watch" && command != L"show") {
        std::fputs("usage: player.exe sample DIR | files DIR | play EXE [--untick] | watch EXE | show EXE\n", stderr);
        return 2;
    }
    UpdateRun run(argv[2]);
    if (!run.Started()) {
        Print(L"player: cannot start " + std::wstring(argv[2]));
        return 1;
    }
    if (command == L"show")
        return Show(run);
    if (command == L"watch")
        return Watch(run);
    return Play(run, argc >= 4 && std::wstring(argv[3]) == L"--untick");
}
