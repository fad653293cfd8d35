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

bool TempFolder(wchar_t (&folder)[kTempFolderCapacity])
{
    static_assert(kTempFolderCapacity == MAX_PATH + 1, "the room GetTempPathW documents");
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length != 0 && length <= MAX_PATH;
}


} // namespace host
