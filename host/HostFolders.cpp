#include "host/HostFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace host {
namespace {

std::wstring ShellFolder(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    // On failure the buffer stays empty, which is the answer.
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    buffer[MAX_PATH - 1] = L'\0';
    return buffer;
}

} // namespace

std::wstring ProgramFilesFolder()
{
#ifdef _WIN64
    return ShellFolder(CSIDL_PROGRAM_FILESX86);
#else
    return ShellFolder(CSIDL_PROGRAM_FILES);
#endif
}

std::wstring LongFormOf(const std::wstring& path)
{
    // GetLongPathNameW needs every part to be there: a folder not made yet keeps its name.
    std::wstring there = path;
    std::wstring rest;
    for (;;) {
        const DWORD size = GetLongPathNameW(there.c_str(), nullptr, 0);
        if (size != 0) {
            std::wstring longForm(size, L'\0');
            const DWORD length = GetLongPathNameW(there.c_str(), &longForm[0], size);
            if (length == 0 || length >= size)
                return path;
            longForm.resize(length);
            return longForm + rest;
        }
        const DWORD error = GetLastError();
        const std::size_t slash = there.find_last_of(L'\\');
        // Down to the drive's root at most.
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) || slash == std::wstring::npos ||
            slash < 3)
            return path;
        rest.insert(0, there, slash, std::wstring::npos);
        there.resize(slash);
    }
}

std::wstring AppDataFolder()
{
    return ShellFolder(CSIDL_APPDATA);
}

std::wstring LocalAppDataFolder()
{
    return ShellFolder(CSIDL_LOCAL_APPDATA);
}

std::wstring ProfileFolder()
{
    return ShellFolder(CSIDL_PROFILE);
}

} // namespace host
