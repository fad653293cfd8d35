// Time from process start to the dialog on screen: Update.exe against a minimal dialog
// program built the same way, started alternately.
#include "BenchSupport.h"
#include "tests/e2e/Player.h"
#include "tests/common/Installation.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 15;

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

// bench_startup UPDATE_EXE MINIMAL_EXE (Unix paths, as the build knows them)
// Exits 0 when the figure was measured, met or not; 1 when it could not be.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::printf("usage: bench_startup UPDATE_EXE MINIMAL_EXE\n");
        return 1;
    }
    const std::wstring update = WindowsPathOf(argv[1]);
    const std::wstring minimal = WindowsPathOf(argv[2]);
    TempFolder parent;
    bool shown = true;
    {
        // A patchable installation, so that Update.exe stays open with its dialog.
        SampleInstallation sample(parent.Path(), kNormalSize);
        std::vector<double> ours, reference;
        TimeToWindow(update);  // the first start pays for loading Wine's libraries
        TimeToWindow(minimal);
        for (int run = 0; run < kRuns; ++run) {
            ours.push_back(TimeToWindow(update));
            reference.push_back(TimeToWindow(minimal));
        }
        for (double t : ours)
            shown = shown && t >= 0;
        for (double t : reference)
            shown = shown && t >= 0;
        if (!shown)
            std::printf("start-up: a program showed no window; the figures below are not valid\n");
        PrintRatio("5. start-up to dialog / minimal dialog", Median(ours) * 1000, Median(reference) * 1000, 1.05, "ms");
        std::printf("   the dialog: process start, window and template, as the minimal program has them, %.1f ms; "
                    "Update.exe's own work before it shows %.1f ms\n",
                    Median(reference) * 1000, (Median(ours) - Median(reference)) * 1000);
    }
    std::fflush(stdout);
    return shown ? 0 : 1;
}
