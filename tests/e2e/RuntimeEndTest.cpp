// The ends the program never means to reach: a failed bounds check of the standard
// library and std::terminate. With /S nobody is there to close a box, so both must end
// the process at once, with the unexpected-error code, and show nothing. Wine's abort()
// shows no box where Windows' does; the probe tells that abort() was reached instead.
// Every run's log ends with its code, these ends' too.
#include "EndingProbePath.h"
#include "Scenario.h"
#include "Update/decisions/ExitCode.h"
#include "Update/decisions/RunLog.h"

namespace {

TEST(RuntimeEnd, EndsWithTheUnexpectedErrorCodeAndNoBox)
{
    const std::wstring probe = WindowsPathOf(kEndingProbeUnixPath);
    TempFolder folder;
    const std::wstring log = Join(folder.Path(), L"end.log");
    for (const wchar_t* what : {L"index", L"terminate"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(what)));
        {
            UpdateRun run(probe, what);
            EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), static_cast<DWORD>(ExitUnexpectedError));
        }
        UpdateRun run(probe, std::wstring(what) + L" " + log);
        EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), static_cast<DWORD>(ExitUnexpectedError));
        const Bytes bytes = ReadFileBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text, std::string(kLogHeader) + "     0 ms  exit code 3\r\n");
    }
}

// The program keeps one record of the exceptions in flight for the process, in place of
// the runtime's per-thread one: a rethrow, an exception caught inside a handler and the
// count while unwinding must still work through it.
TEST(RuntimeEnd, ExceptionsAreCaughtAndRethrownThroughTheProgramsRecord)
{
    UpdateRun run(WindowsPathOf(kEndingProbeUnixPath), L"exceptions");
    EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), 0u);
}

} // namespace
