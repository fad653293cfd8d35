#include "Update/AppMessage.h"

#include "Update/DialogBase.h"

#include <windows.h>

#include <vector>

namespace {

const CDialogBase* g_mainWindow = nullptr;

} // namespace

void SetMainWindow(const CDialogBase* dialog)
{
    g_mainWindow = dialog;
}

std::wstring AppTitle()
{
    // Paths may be longer than MAX_PATH: grow the buffer until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return L"Update";
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
            const std::size_t dot = name.rfind(L'.');
            return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
        }
        if (buffer.size() >= 32768)
            return L"Update";
        buffer.resize(buffer.size() * 2);
    }
}

void ShowAppMessage(const std::wstring& text) noexcept
{
    try {
        HWND owner = g_mainWindow ? g_mainWindow->GetSafeHwnd() : nullptr;
        MessageBoxW(owner, text.c_str(), AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        // Out of memory for the caption: the message itself still has to reach the player.
        MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}
