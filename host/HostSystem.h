#pragma once
#include <cstdint>
#include <cstddef>

// What a log of the run says about the machine it ran on.
namespace host {

// The version as the kernel reports it, not as a program without a manifest entry for
// it is told; zeros when unknown.
struct WindowsVersionNumbers {
    std::uint32_t major, minor, build;
};
WindowsVersionNumbers WindowsVersion();

// Wine's version where the program runs under Wine or Proton; null on Windows.
const char* WineVersion();

// The local date and time, read in one call: the log's name and its clock.
struct LocalTime {
    std::uint32_t date;         // 20261216
    std::uint32_t millisecond;  // of the day
};
LocalTime Now();
// How far the local clock is ahead of UTC now, in minutes (behind: below zero), by the
// time zone's rules for this moment; false when the system cannot say.
bool UtcOffsetMinutes(std::int32_t* minutes);

// The calling thread's last error code, and its name ("ERROR_SHARING_VIOLATION") for the
// codes a file operation commonly ends with; null for any other.
std::uint32_t LastErrorCode();
const char* ErrorName(std::uint32_t code);

// The program itself as it runs: what a support desk asks first.
enum class Answer : std::uint8_t { No, Yes, Unknown };
struct ProgramFacts {
    bool pathKnown = false;
    wchar_t path[1024];         // of the running program's file
    std::uint64_t size = 0;     // of that file; 0 when unknown
    Answer wow64 = Answer::Unknown;     // a 32-bit program on 64-bit Windows
    Answer elevated = Answer::Unknown;  // with the Administrators' rights
    std::uint32_t codePage = 0;         // Windows' ANSI code page
};
void ReadProgramFacts(ProgramFacts& facts);

// The user's temporary folder with its final separator; false when there is none.
constexpr std::size_t kTempFolderCapacity = 261;
bool TempFolder(wchar_t (&folder)[kTempFolderCapacity]);


} // namespace host
