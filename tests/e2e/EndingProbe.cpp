// A window-less program built with Update.exe's own runtime ends (its terminate handler
// and the library's failure functions), so that a test can meet the ends the program
// never means to reach: "index" reads past a string's end, "terminate" calls
// std::terminate. Both must end the process with the unexpected-error code and no box.
// After the word, a file's path: the run's log, which must say that code last.
// "exceptions" throws, catches and rethrows through the program's own record of the
// exceptions in flight, and returns 0 when the runtime kept count all along.
#include "Update/decisions/RunLog.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>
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

// The log's lines into the file, as the program's own log writes them.
struct FileOutput final : LogOutput {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool Append(const char* bytes, std::size_t size) override
    {
        DWORD written = 0;
        return WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    }
    std::uint32_t Milliseconds() override { return 0; }
};

// Sees, while the stack unwinds, how many exceptions are in flight.
struct InFlight {
    explicit InFlight(int* seen) : seen_(seen) {}
    ~InFlight() { *seen_ = std::uncaught_exceptions(); }
    int* seen_;
};

// 0 when a rethrow, an exception thrown and caught while another is caught, and the
// count during unwinding all went as the language says; otherwise the step that did not.
int ThrowCatchRethrow()
{
    int seen = -1;
    try {
        try {
            InFlight probe(&seen);
            throw std::runtime_error("first");
        } catch (const std::runtime_error&) {
            if (std::uncaught_exceptions() != 0)
                return 2;
            try {
                throw 7;
            } catch (int) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        if (std::string(e.what()) != "first")
            return 3;
    }
    return seen == 1 && std::uncaught_exceptions() == 0 && !std::current_exception() ? 0 : 4;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    std::signal(SIGABRT, OnAbort);
    std::wstring what = commandLine;
    static FileOutput output;
    static RunLog log(&output);
    const std::size_t space = what.find(L' ');
    if (space != std::wstring::npos) {
        output.file = CreateFileW(what.substr(space + 1).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        what.resize(space);
        log.Header();
        LogTheAbruptEndIn(&log);
    }
    if (what == L"index") {
        std::wstring text = L"Arc";
        volatile std::size_t past = 10;
        return text[past];
    }
    if (what == L"terminate")
        std::terminate();
    if (what == L"exceptions")
        return ThrowCatchRethrow();
    return 1;
}
