#include "host/HostSystem.h"

#include <windows.h>

namespace host {
namespace {

// A function of ntdll.dll, which every process has loaded; null where it has none.
FARPROC NtdllFunction(const char* name)
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? GetProcAddress(ntdll, name) : nullptr;
}

} // namespace

WindowsVersionNumbers WindowsVersion()
{
    // RtlGetVersion tells the truth; GetVersionEx lies to a program without a manifest entry.
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const auto get = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(NtdllFunction("RtlGetVersion")));
    if (!get || get(&version) != 0)
        return {0, 0, 0};
    return {version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber};
}

const char* WineVersion()
{
    using GetWineVersion = const char*(CDECL*)();
    const auto get = reinterpret_cast<GetWineVersion>(reinterpret_cast<void*>(NtdllFunction("wine_get_version")));
    return get ? get() : nullptr;
}

LocalTime Now()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear * 10000u + now.wMonth * 100u + now.wDay,
            ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds};
}

bool UtcOffsetMinutes(std::int32_t* minutes)
{
    FILETIME utc, local;
    SYSTEMTIME utcTime, localTime;
    GetSystemTimeAsFileTime(&utc);
    if (!FileTimeToSystemTime(&utc, &utcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime) ||
        !SystemTimeToFileTime(&localTime, &local))
        return false;
    // Both in 100 ns units; the local one lost the clock's parts below a millisecond.
    const auto ticks = [](const FILETIME& t) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    const std::int64_t perMinute = 60 * 10000000LL;
    const std::int64_t ahead = ticks(local) - ticks(utc) + (ticks(local) >= ticks(utc) ? perMinute / 2 : -perMinute / 2);
    *minutes = static_cast<std::int32_t>(ahead / perMinute);
    return true;
}

std::uint32_t LastErrorCode()
{
    return GetLastError();
}

const char* ErrorName(std::uint32_t code)
{
    // A table, not a switch: the names sit in one block, without an address of their own each.
    struct Named {
        std::uint16_t code;
        char name[26];
    };
#define QUORVINT_NAMED(error) {error, #error}
    static const Named kNames[] = {
        QUORVINT_NAMED(ERROR_FILE_NOT_FOUND),    QUORVINT_NAMED(ERROR_PATH_NOT_FOUND),
        QUORVINT_NAMED(ERROR_ACCESS_DENIED),     QUORVINT_NAMED(ERROR_WRITE_PROTECT),
        QUORVINT_NAMED(ERROR_NOT_READY),         QUORVINT_NAMED(ERROR_SHARING_VIOLATION),
        QUORVINT_NAMED(ERROR_LOCK_VIOLATION),    QUORVINT_NAMED(ERROR_HANDLE_DISK_FULL),
        QUORVINT_NAMED(ERROR_FILE_EXISTS),       QUORVINT_NAMED(ERROR_INVALID_NAME),
        QUORVINT_NAMED(ERROR_DISK_FULL),         QUORVINT_NAMED(ERROR_ALREADY_EXISTS),
    };
#undef QUORVINT_NAMED
    for (const Named& named : kNames) {
        if (named.code == code)
            return named.name;
    }
    return nullptr;
}

void ReadProgramFacts(ProgramFacts& facts)
{
    const DWORD room = sizeof facts.path / sizeof facts.path[0];
    const DWORD length = GetModuleFileNameW(nullptr, facts.path, room);
    facts.pathKnown = length != 0 && length < room;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (facts.pathKnown && GetFileAttributesExW(facts.path, GetFileExInfoStandard, &data))
        facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64))
        facts.wow64 = wow64 ? Answer::Yes : Answer::No;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        TOKEN_ELEVATION elevation{};
        DWORD size = 0;
        if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
            facts.elevated = elevation.TokenIsElevated ? Answer::Yes : Answer::No;
        CloseHandle(token);
    }
    facts.codePage = GetACP();
}

bool TempFolder(wchar_t (&folder)[kTempFolderCapacity])
{
    static_assert(kTempFolderCapacity == MAX_PATH + 1, "the room GetTempPathW documents");
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length != 0 && length <= MAX_PATH;
}


} // namespace host
