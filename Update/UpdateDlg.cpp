#include "Update/UpdateDlg.h"

#include "Update/AboutDlg.h"
#include "Update/window/AppMessage.h"
#include "Update/resource.h"

#include <string>

InstallInfo g_installInfo;

CUpdateDlg::CUpdateDlg(RunLog& log, const LocatedGame& game)
    : CDialogBase(IDD_MAIN, nullptr),
      m_icon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN))),
      m_log(log),
      m_engine(log, game)
{
}

BOOL CUpdateDlg::OnInitDialog()
{
    SetMainWindow(m_hWnd);  // before the first message it may show
    m_deleteSavesCheck = GetDlgItem(m_hWnd, IDC_DELETE_SAVES);
    AppendAboutItem();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    InitialiseMainDialog(*this, m_engine.Port(), g_installInfo, m_log);
    return TRUE;
}

void CUpdateDlg::AppendAboutItem()
{
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    const wchar_t* text = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUT_MENU, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return;
    const std::wstring item(text, static_cast<std::size_t>(length));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_SHOW_ABOUT, item.c_str());
}

bool CUpdateDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    switch (message) {
    case WM_SYSCOMMAND:
        result = TRUE;
        return OnSysCommand(wParam, lParam);
    case WM_PAINT:
        result = TRUE;
        return OnPaint();
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_START && HIWORD(wParam) == BN_CLICKED) {
            OnBnClickedStart();
            result = TRUE;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CUpdateDlg::OnBnClickedStart()
{
    RunStartCommand(*this, m_engine.Port(), g_installInfo, m_log);
}

bool CUpdateDlg::OnSysCommand(WPARAM id, LPARAM)
{
    // Windows keeps its own flags in the low four bits of a system command.
    if ((id & 0xFFF0) != IDM_SHOW_ABOUT)
        return false;  // Move, Close...: the dialog manager's own handling
    CAboutDlg about(m_hWnd);
    about.DoModal();
    return true;
}

bool CUpdateDlg::OnPaint()
{
    if (!IsIconic(m_hWnd))
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_hWnd, &paint);
    return true;
}

HCURSOR CUpdateDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_icon);
}

void CUpdateDlg::ShowInstallDir(const std::wstring& text)
{
    SetDlgItemTextW(m_hWnd, IDC_INSTALL_DIR, text.c_str());
}

void CUpdateDlg::ShowSaveDir(const std::wstring& text)
{
    SetDlgItemTextW(m_hWnd, IDC_SAVE_DIR, text.c_str());
}

void CUpdateDlg::ShowEdition(const std::wstring& text)
{
    SetDlgItemTextW(m_hWnd, IDC_EDITION, text.c_str());
}

void CUpdateDlg::TickDeleteSaves()
{
    SendMessageW(m_deleteSavesCheck, BM_SETCHECK, BST_CHECKED, 0);
}

bool CUpdateDlg::IsDeleteSavesTicked()
{
    return SendMessageW(m_deleteSavesCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CUpdateDlg::ShowMessage(const std::wstring& text)
{
    ShowAppMessage(text);
}

void CUpdateDlg::Close()
{
    EndDialog(IDCANCEL);
}
