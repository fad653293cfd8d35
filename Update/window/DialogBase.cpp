#include "Update/window/DialogBase.h"

#include "Update/window/AppMessage.h"
#include "Update/window/UnexpectedError.h"
#include "host/HostResources.h"

CDialogBase::CDialogBase(UINT templateId, HWND owner) : m_templateId(templateId), m_owner(owner) {}

INT_PTR CDialogBase::DoModal()
{
    m_ended = false;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), m_owner,
                           &CDialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialogBase::EndDialog(int result)
{
    m_ended = true;
    ::EndDialog(m_hWnd, result);
}

bool CDialogBase::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

INT_PTR CALLBACK CDialogBase::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        reinterpret_cast<CDialogBase*>(lParam)->m_hWnd = hwnd;
    }
    auto* self = reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self)
        return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT) need nothing of ours
    if (message == WM_NCDESTROY) {
        self->m_hWnd = nullptr;
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        return FALSE;
    }
    // No exception may cross into the dialog manager: report it and end the dialog.
    try {
        return self->Dispatch(message, wParam, lParam);
    } catch (...) {
        self->ReportFailure();
    }
    return message == WM_INITDIALOG ? FALSE : TRUE;
}

INT_PTR CDialogBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return InitDialog();
    if (message == WM_WINDOWPOSCHANGING && m_ended) {
        // Ended during its initialisation: the dialog manager would still show it for
        // a moment before destroying it.
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        return FALSE;
    }
    INT_PTR result = 0;
    if (OnMessage(message, wParam, lParam, result))
        return result;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Esc, Close and the "閉じる" button send IDCANCEL; Enter outside a push button IDOK.
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

INT_PTR CDialogBase::InitDialog()
{
    RECT before{};
    GetWindowRect(m_hWnd, &before);
    const BOOL result = OnInitDialog();
    RECT after{};
    GetWindowRect(m_hWnd, &after);
    // A dialog that moved itself keeps its place.
    if (!m_ended && after.left == before.left && after.top == before.top && TemplateAtOrigin())
        Centre();
    return result;
}

// A template placed at 0, 0 means "wherever suits": the dialog is then centred.
bool CDialogBase::TemplateAtOrigin() const
{
    const host::ResourceBytes resource = host::FindProgramResource(RT_DIALOG, static_cast<std::uint16_t>(m_templateId));
    const auto* words = static_cast<const WORD*>(resource.data);
    if (!words || resource.size < 26)
        return false;
    // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, extended style, style, count, x, y.
    // DLGTEMPLATE: style, extended style, count, x, y.
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    const WORD* position = extended ? words + 9 : words + 5;
    return position[0] == 0 && position[1] == 0;
}

// Centred over the owner, or in the work area when there is none, and kept on the
// work area, caption first.
void CDialogBase::Centre()
{
    RECT now{};
    GetWindowRect(m_hWnd, &now);
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT area = monitor.rcWork;
    RECT centre = area;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &centre);

    const LONG width = now.right - now.left;
    const LONG height = now.bottom - now.top;
    LONG x = (centre.left + centre.right) / 2 - width / 2;
    LONG y = (centre.top + centre.bottom) / 2 - height / 2;
    x = x + width > area.right ? area.right - width : x;
    y = y + height > area.bottom ? area.bottom - height : y;
    x = x < area.left ? area.left : x;
    y = y < area.top ? area.top : y;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogBase::ReportFailure()
{
    if (m_failed)
        return;
    m_failed = true;
    ShowAppMessage(texts::kUnexpectedError);
    if (m_hWnd)
        EndDialog(IDCANCEL);
}
