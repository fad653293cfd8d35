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

namespace {

// The path as Windows resolves it: separators, "." and ".." and what Windows trims.
std::wstring FullFormOf(const std::wstring& path)
{
    // A path with the \\?\ prefix is taken as written; without it, it is the folder
    // every other spelling resolves to.
    const bool verbatim = path.compare(0, 4, L"\\\\?\\") == 0 && path.size() >= 7 && path[5] == L':' &&
                          path[6] == L'\\';
    const std::wstring plain = verbatim ? path.substr(4) : path;
    const DWORD size = GetFullPathNameW(plain.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(plain.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

} // namespace

std::wstring LongFormOf(const std::wstring& given)
{
    if (given.empty())
        return given;
    const std::wstring path = FullFormOf(given);
    // A short name always holds a '~' (PROGRA~2): without one, there is nothing to look up
    // on the disk.
    if (path.find(L'~') == std::wstring::npos)
        return path;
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
