// Time from process start to the dialog on screen: Update.exe against a minimal dialog
// program built the same way, started alternately.
#include "BenchSupport.h"
#include "Installation.h"
#include "Player.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 15;

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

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
    Search search = {process.dwProcessId, nullptr};
    double shown = -1;
    while (NowSeconds() - start < 30) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            shown = NowSeconds() - start;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
        SwitchToThread();
    }
    if (search.found)
        PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown;
}

} // namespace

// bench_startup UPDATE_EXE MINIMAL_EXE (Unix paths, as the build knows them)
int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::printf("usage: bench_startup UPDATE_EXE MINIMAL_EXE\n");
        return 1;
    }
    auto windowsPath = [](const wchar_t* unix) {
        std::string narrow;
        for (const wchar_t* c = unix; *c; ++c)
            narrow += static_cast<char>(*c);
        return WindowsPathOf(narrow);
    };
    const std::wstring update = windowsPath(argv[1]);
    const std::wstring minimal = windowsPath(argv[2]);
    const std::wstring parent = FreshTempFolder();
    bool met = false;
    {
        // A patchable installation, so that Update.exe stays open with its dialog.
        SampleInstallation sample(parent, kNormalSize);
        std::vector<double> ours, reference;
        TimeToWindow(update);  // the first start pays for loading Wine's libraries
        TimeToWindow(minimal);
        for (int run = 0; run < kRuns; ++run) {
            ours.push_back(TimeToWindow(update));
            reference.push_back(TimeToWindow(minimal));
        }
        bool shown = true;
        for (double t : ours)
            shown = shown && t >= 0;
        for (double t : reference)
            shown = shown && t >= 0;
        if (!shown)
            std::printf("start-up: a program showed no window; the figures below are not valid\n");
        met = PrintRatio("5. start-up to dialog / minimal dialog", Median(ours) * 1000, Median(reference) * 1000, 1.2,
                         "ms") &&
              shown;
    }
    RemoveTree(parent);
    std::fflush(stdout);
    return met ? 0 : 1;
}
