// Time from process start to the dialog on screen: Update.exe against a minimal dialog
// program built the same way, started alternately.
#include "BenchSupport.h"
#include "tests/e2e/Player.h"
#include "tests/common/Installation.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 21;

// Seconds until the program shows a window, or a negative value when it shows none.
double TimeToWindow(const std::wstring& exe)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + exe + L"\"";
    const double start = NowSeconds();
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    HWND dialog = nullptr;
    double shown = -1;
    while (NowSeconds() - start < 30) {
        dialog = FindActionableWindow(process.dwProcessId, {});
        if (dialog) {
            shown = NowSeconds() - start;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
        SwitchToThread();
    }
    if (dialog)
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown;
}

} // namespace

// bench_startup UPDATE_EXE MINIMAL_EXE FOLDERS_EXE (Unix paths, as the build knows them)
// FOLDERS_EXE is the minimal dialog that also looks the game's folders up.
// Exits 0 when the figure was measured, met or not; 1 when it could not be.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::printf("usage: bench_startup UPDATE_EXE MINIMAL_EXE FOLDERS_EXE\n");
        return 1;
    }
    const std::wstring programs[] = {WindowsPathOf(argv[1]), WindowsPathOf(argv[2]), WindowsPathOf(argv[3])};
    TempFolder parent;
    bool shown = true;
    {
        // A patchable installation, so that Update.exe stays open with its dialog.
        TestGame sample(Join(parent.Path(), L"Quorvint"), EditionNormal, kInstalled);
        std::vector<double> times[3];
        for (const std::wstring& program : programs)
            TimeToWindow(program);  // the first start pays for loading Wine's libraries
        // Started in turn, so that the machine's slow spells fall on all three alike.
        for (int run = 0; run < kRuns; ++run) {
            for (int i = 0; i < 3; ++i)
                times[i].push_back(TimeToWindow(programs[i]));
        }
        for (const auto& series : times) {
            for (double t : series)
                shown = shown && t >= 0;
        }
        if (!shown)
            std::printf("start-up: a program showed no window; the figures below are not valid\n");
        const double ours = Median(times[0]) * 1000, minimal = Median(times[1]) * 1000;
        const double folders = Median(times[2]) * 1000;
        PrintRatio("5. start-up to dialog / minimal dialog", ours, minimal, 1.05, "ms");
        std::printf("   the dialog: process start, window and template, as the minimal program has them, %.1f ms; "
                    "Update.exe's own work before it shows %.1f ms\n",
                    minimal, ours - minimal);
        std::printf("   of that, the platform's: the minimal dialog that also looks the game's folders up "
                    "(uninstall entry, shell folders) takes %.1f ms (%+.1f ms, ratio %.2f); "
                    "the rest of Update.exe's work %+.1f ms\n",
                    folders, folders - minimal, folders / minimal, ours - folders);
    }
    std::fflush(stdout);
    return shown ? 0 : 1;
}
