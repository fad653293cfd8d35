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

std::wstring AppDataFolder()
{
    return ShellFolder(CSIDL_APPDATA);
}

} // namespace host
