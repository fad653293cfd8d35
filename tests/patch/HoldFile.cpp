// Holds a file open with no sharing until it is ended, as the running game holds its
// archives. Usage: patch_hold_file PATH
#include <windows.h>
#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 2)
        return 2;
    // The test probes the file until it is held, and a probe open at that moment makes
    // this open fail: try again, however often a slow machine makes them meet.
    HANDLE file = INVALID_HANDLE_VALUE;
    while (file == INVALID_HANDLE_VALUE) {
        file = CreateFileW(args[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION)
            return 1;
        if (file == INVALID_HANDLE_VALUE)
            Sleep(50);
    }
    Sleep(INFINITE);
    return 0;
}
