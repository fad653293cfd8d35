#include "tests/patch/PatchTestSupport.h"

#include "patch/PayloadCatalogue.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

std::wstring MakeFolderOfLength(const std::wstring& base, std::size_t length)
{
    std::wstring path = base;
    while (path.size() < length) {
        // A separator and at least one character each; never leave just one over.
        std::size_t room = length - path.size() - 1;
        std::size_t part = room <= 100 ? room : (room == 101 ? 99 : 100);
        path += L'\\';
        path += std::wstring(part, L'd');
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            ADD_FAILURE() << "cannot create a folder of " << path.size() << " characters";
    }
    return path;
}

Bytes PayloadBytes(std::uint16_t id)
{
    Payload payload = FindPayload(id);
    const auto* data = static_cast<const std::uint8_t*>(payload.data);
    return data ? Bytes(data, data + payload.size) : Bytes();
}

FileHolder::FileHolder(const std::wstring& path)
{
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring helper(self, length);
    helper = helper.substr(0, helper.rfind(L'\\') + 1) + L"patch_hold_file.exe";
    std::wstring commandLine = L"\"" + helper + L"\" \"" + path + L"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(helper.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start patch_hold_file.exe";
        return;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;

    // Held once nobody else may open the file, however they share it; the helper gives
    // up by itself when it cannot take the file.
    while (!holding_) {
        HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            holding_ = true;
        if (!holding_ && WaitForSingleObject(process_, 50) == WAIT_OBJECT_0)
            break;
    }
    if (!holding_)
        ADD_FAILURE() << "patch_hold_file.exe did not take the file";
}

FileHolder::~FileHolder()
{
    if (!process_)
        return;
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
}
