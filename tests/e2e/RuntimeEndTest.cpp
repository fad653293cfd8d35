// The ends the program never means to reach: a failed bounds check of the standard
// library and std::terminate. With /S nobody is there to close a box, so both must end
// the process at once, with the unexpected-error code, and show nothing. Wine's abort()
// shows no box where Windows' does; the probe tells that abort() was reached instead.
#include "EndingProbePath.h"
#include "Scenario.h"
#include "Update/decisions/ExitCode.h"

namespace {

TEST(RuntimeEnd, EndsWithTheUnexpectedErrorCodeAndNoBox)
{
    const std::wstring probe = WindowsPathOf(kEndingProbeUnixPath);
    for (const wchar_t* what : {L"index", L"terminate"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(what)));
        UpdateRun run(probe, what);
        EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), static_cast<DWORD>(ExitUnexpectedError));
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
