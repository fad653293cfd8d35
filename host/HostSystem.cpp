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
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return "ERROR_FILE_NOT_FOUND";
    case ERROR_PATH_NOT_FOUND: return "ERROR_PATH_NOT_FOUND";
    case ERROR_ACCESS_DENIED: return "ERROR_ACCESS_DENIED";
    case ERROR_WRITE_PROTECT: return "ERROR_WRITE_PROTECT";
    case ERROR_NOT_READY: return "ERROR_NOT_READY";
    case ERROR_SHARING_VIOLATION: return "ERROR_SHARING_VIOLATION";
    case ERROR_LOCK_VIOLATION: return "ERROR_LOCK_VIOLATION";
    case ERROR_HANDLE_DISK_FULL: return "ERROR_HANDLE_DISK_FULL";
    case ERROR_FILE_EXISTS: return "ERROR_FILE_EXISTS";
    case ERROR_INVALID_NAME: return "ERROR_INVALID_NAME";
    case ERROR_DISK_FULL: return "ERROR_DISK_FULL";
    case ERROR_ALREADY_EXISTS: return "ERROR_ALREADY_EXISTS";
    default: return nullptr;
    }
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}


} // namespace host
