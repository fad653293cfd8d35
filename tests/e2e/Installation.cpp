#include "Installation.h"

#include <windows.h>

#include <stdexcept>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

} // namespace

const std::vector<std::wstring> kSaveFiles = {L"save00.dat", L"Qsave00.dat", L"save42.dat", L"Qsave99.dat"};
const std::vector<std::wstring> kOtherFiles = {L"save100.dat", L"save1.dat", L"config.ini"};

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

void WriteFileOfSize(const std::wstring& path, unsigned size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(file != INVALID_HANDLE_VALUE, "CreateFileW");
    std::string block(64 * 1024, 'o');  // "old" content
    for (unsigned left = size; left > 0;) {
        const DWORD chunk = left < block.size() ? left : static_cast<DWORD>(block.size());
        DWORD written = 0;
        const BOOL ok = WriteFile(file, block.data(), chunk, &written, nullptr);
        if (!ok || written != chunk) {
            CloseHandle(file);
            Check(false, "WriteFile");
        }
        left -= chunk;
    }
    CloseHandle(file);
}

void MakeFolders(const std::wstring& path)
{
    for (std::size_t at = path.find(L'\\', 3); ; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos)
            break;
    }
    Check(FileExists(path), "CreateDirectoryW");
}

std::wstring FreshTempFolder()
{
    static unsigned counter = 0;
    wchar_t temp[MAX_PATH + 1];
    Check(GetTempPathW(MAX_PATH + 1, temp) != 0, "GetTempPathW");
    const std::wstring folder = Join(temp, L"qv-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                               std::to_wstring(++counter));
    RemoveTree(folder);
    MakeFolders(folder);
    return folder;
}

void CreateSampleFiles(const std::wstring& dir, const std::wstring& saveDir, unsigned arc04Size)
{
    MakeFolders(dir);
    MakeFolders(saveDir);
    WriteFileOfSize(Join(dir, L"Arc00.dat"), 1000);
    WriteFileOfSize(Join(dir, L"Arc01.dat"), 6000);
    WriteFileOfSize(Join(dir, L"Arc04.dat"), arc04Size);
    for (const auto* names : {&kSaveFiles, &kOtherFiles})
        for (const std::wstring& name : *names)
            WriteFileOfSize(Join(saveDir, name), 100);
}

SampleInstallation::SampleInstallation(const std::wstring& parent, unsigned arc04Size, const std::wstring& saveDir)
    : dir_(Join(parent, L"Quorvint")), saveDir_(saveDir.empty() ? dir_ : saveDir)
{
    CreateSampleFiles(dir_, saveDir_, arc04Size);
    RegisterInstallLocation(dir_);
}

SampleInstallation::~SampleInstallation()
{
    RemoveInstallLocation();
    RemoveTree(dir_);
    if (saveDir_ != dir_)
        RemoveTree(saveDir_);
}
