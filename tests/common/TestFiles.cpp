#include "tests/common/TestFiles.h"

#include <windows.h>
#include <winioctl.h>

#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string UnixPathOf(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unixPath = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unixPath)
        return std::string();
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// The Unix path of a link to be made or removed: its folder's, and its name as given. Wine
// would take the name for a file whose name differs from it only in case.
std::string UnixLinkPathOf(const std::wstring& link)
{
    const std::size_t slash = link.find_last_of(L'\\');
    const std::string folder = slash == std::wstring::npos ? std::string() : UnixPathOf(link.substr(0, slash));
    if (folder.empty())
        return folder;
    const std::wstring name = link.substr(slash + 1);
    const int size = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size <= 0 || WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, &utf8[0], size, nullptr, nullptr) != size)
        Fail("WideCharToMultiByte");
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return folder + "/" + utf8;
}

// Runs a shell command under Wine (which starts Unix programs too) with these arguments
// ($1, $2, ...), and waits until it has run: Wine hands back a process that does not
// wait for the Unix one, so the command leaves a mark when done.
void RunUnix(const std::string& command, const std::vector<std::string>& arguments)
{
    static unsigned counter = 0;
    wchar_t base[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, base) == 0)
        Fail("GetTempPathW");
    const std::wstring done = std::wstring(base) + L"unix-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter) + L".done";
    std::wstring commandLine = L"Z:\\bin\\sh -c \"";
    for (char c : command + "; : > \"$0\"")
        commandLine += c == '"' ? std::wstring(L"\\\"") : std::wstring(1, static_cast<wchar_t>(c));
    commandLine += L"\"";
    std::vector<std::string> all = {UnixPathOf(done)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    for (const std::string& argument : all)
        commandLine += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(L"Z:\\bin\\sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        Fail("CreateProcessW (sh)");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // However slow the machine, the mark comes; ten minutes without it is a broken shell.
    for (int wait = 0; !DeleteFileW(done.c_str()); ++wait) {
        if (wait > 60000)
            throw std::runtime_error("the shell command did not run: " + command);
        Sleep(10);
    }
}

} // namespace

void MakeSymbolicLink(const std::wstring& link, const std::wstring& target)
{
    const std::string unixLink = UnixLinkPathOf(link);
    if (unixLink.empty()) {
        const DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), unprivileged))
            Fail("CreateSymbolicLinkW");
        return;
    }
    RunUnix("ln -s \"$1\" \"$2\"", {UnixPathOf(target), unixLink});
}

void MakeFolderOfItsCase(const std::wstring& folder)
{
    const std::string unixFolder = UnixLinkPathOf(folder);
    if (unixFolder.empty()) {
        if (!CreateDirectoryW(folder.c_str(), nullptr))
            Fail("CreateDirectoryW");
        return;
    }
    RunUnix("mkdir \"$1\"", {unixFolder});
}

std::wstring MakeDeepFolder(const std::wstring& folder, std::size_t length)
{
    std::wstring path = L"\\\\?\\" + folder;
    for (int level = 0; path.size() - 4 <= length; ++level) {
        path += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
        if (!CreateDirectoryW(path.c_str(), nullptr))
            Fail("CreateDirectoryW (deep)");
    }
    return path;
}

bool MakeFifo(const std::wstring& path)
{
    const std::string unixPath = UnixLinkPathOf(path);
    if (unixPath.empty())
        return false;
    RunUnix("mkfifo \"$1\"", {unixPath});
    return true;
}

void RemoveSymbolicLink(const std::wstring& link)
{
    const std::string unixLink = UnixLinkPathOf(link);
    if (unixLink.empty()) {
        DeleteFileW(link.c_str());
        return;
    }
    RunUnix("rm -f \"$1\"", {unixLink});
}

bool GiveToAnotherAccount(const std::wstring& path)
{
    const std::string unixPath = UnixPathOf(path);
    if (unixPath.empty())
        return false;
    RunUnix("chown nobody \"$1\"", {unixPath});
    return true;
}

std::vector<FolderEntry> ListFolder(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return entries;
}

void RemoveTree(const std::wstring& folder)
{
    if (folder.size() >= MAX_PATH - 2 && folder.compare(0, 4, L"\\\\?\\") != 0) {
        RemoveTree(L"\\\\?\\" + folder);
        return;
    }
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::wstring path = Join(folder, entry.name);
        if (entry.isFolder) {
            RemoveTree(path);
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

void MakeFolders(const std::wstring& path)
{
    for (std::size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos)
            break;
    }
    if (!FileExists(path))
        Fail("CreateDirectoryW");
}

Bytes PatternBytes(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::wstring WindowsPathOf(const std::string& unixPath)
{
    std::wstring path = L"Z:";
    const int length = MultiByteToWideChar(CP_UTF8, 0, unixPath.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(length > 0 ? length : 1);
    MultiByteToWideChar(CP_UTF8, 0, unixPath.c_str(), -1, wide.data(), length);
    for (const wchar_t* c = wide.data(); *c; ++c)
        path += *c == L'/' ? L'\\' : *c;
    return path;
}

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, base) == 0)
        Fail("GetTempPathW");
    static unsigned counter = 0;
    for (;;) {
        path_ = std::wstring(base) + L"vlib3-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("CreateDirectoryW");
    }
}

TempFolder::~TempFolder()
{
    RemoveTree(path_);
}

std::wstring TempFolder::Folder(const std::wstring& name) const
{
    std::wstring path = File(name);
    if (!CreateDirectoryW(path.c_str(), nullptr))
        Fail("CreateDirectoryW");
    return path;
}

Bytes ReadFileBytes(const std::wstring& path)
{
    Bytes bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("CreateFileW (reading back)");
    std::uint8_t chunk[65536];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const Bytes& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("CreateFileW");
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size())
        Fail("WriteFile");
}

void MakeFileOfSize(const std::wstring& path, std::uint64_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("CreateFileW");
    // Marked sparse for Windows, which would otherwise take the room; Wine needs no mark.
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const BOOL ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!ok)
        Fail("SetEndOfFile");
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::int64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}
