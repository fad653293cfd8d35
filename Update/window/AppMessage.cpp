#include "Update/window/AppMessage.h"

#include "host/HostResources.h"

namespace {

HWND g_mainWindow = nullptr;

} // namespace

void SetMainWindow(HWND window)
{
    g_mainWindow = window;
}

std::wstring AppTitle()
{
    const std::wstring path = host::ProgramFilePath();
    if (path.empty())
        return L"Update";
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

void ShowAppMessage(const std::wstring& text) noexcept
{
    try {
        // A window that is gone owns nothing: the box would not show.
        HWND owner = g_mainWindow && IsWindow(g_mainWindow) ? g_mainWindow : nullptr;
        MessageBoxW(owner, text.c_str(), AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        // Out of memory for the caption: the message itself still has to reach the player.
        MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}
