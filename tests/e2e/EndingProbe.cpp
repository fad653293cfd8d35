// A window-less program built with Update.exe's own runtime ends (its terminate handler
// and the library's failure functions), so that a test can meet the ends the program
// never means to reach: "index" reads past a string's end, "terminate" calls
// std::terminate. Both must end the process with the unexpected-error code and no box.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <windows.h>

namespace {

// The C runtime's abort() shows "This application has requested the Runtime to terminate
// it in an unusual way" in a message box in a GUI program on Windows, then raises
// SIGABRT; Wine shows no box. Caught here, the signal tells that abort() was reached.
constexpr int kAbortReached = 99;

void OnAbort(int)
{
    std::_Exit(kAbortReached);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    std::signal(SIGABRT, OnAbort);
    const std::wstring what = commandLine;
    if (what == L"index") {
        std::wstring text = L"Arc";
        volatile std::size_t past = 10;
        return text[past];
    }
    if (what == L"terminate")
        std::terminate();
    return 1;
}
