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

// The calling thread's last error code, and its name ("ERROR_SHARING_VIOLATION") for the
// codes a file operation commonly ends with; null for any other.
std::uint32_t LastErrorCode();
const char* ErrorName(std::uint32_t code);

// The user's temporary folder with its final separator; false when there is none.
constexpr std::size_t kTempFolderCapacity = 261;
bool TempFolder(wchar_t (&folder)[kTempFolderCapacity]);


} // namespace host
