// A thin modal-dialog layer on plain Win32: one dialog procedure for every dialog,
// which finds the C++ object and hands each message to its message map.
#pragma once
#include <windows.h>

class CDialogBase {
public:
    CDialogBase(UINT templateId, HWND owner);
    virtual ~CDialogBase() = default;
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    // Runs the dialog until it ends; gives its result, or -1 when it could not be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    // The answer of WM_INITDIALOG: TRUE lets the dialog manager focus the first tab stop.
    virtual BOOL OnInitDialog() { return TRUE; }
    // The message map. Gives true when the message was handled; `result` is then the
    // dialog procedure's answer.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    void EndDialog(int result);

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR InitDialog();
    bool TemplateAtOrigin() const;
    void Centre();
    void ReportFailure();

    UINT m_templateId;
    HWND m_owner;
    bool m_ended = false;
    bool m_failed = false;
};
