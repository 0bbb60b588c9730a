#include "tests/framework/shell/ShellClient.h"

#include "framework/GameDocView.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/user/Bridge.h"
#include "tests/framework/shell/ShellProbe.h"

IMPLEMENT_DYNCREATE(CShellTableView, CGameTableView)
IMPLEMENT_DYNCREATE(CShellFrame, CGameFrameWnd)
IMPLEMENT_DYNCREATE(CShellChatView, CGameChatView)
IMPLEMENT_DYNCREATE(CShellPlayerView, CGamePlayerView)

BEGIN_MESSAGE_MAP(CShellTableView, CGameTableView)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CShellFrame, CGameFrameWnd)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnPaneEnterGame)
    ON_MESSAGE(WM_SHELL_CLOSE, OnShellClose)
    ON_WM_COPYDATA()
END_MESSAGE_MAP()

namespace {

constexpr int kBackgroundSize = 64;
constexpr COLORREF kFelt = RGB(24, 104, 64);
constexpr COLORREF kFeltLine = RGB(36, 124, 80);
constexpr COLORREF kSeatText = RGB(255, 240, 180);

} // namespace

CShellApp::CShellApp() : CGameApp("vinq", 31181, 29, 0), m_connection(nullptr, 0, 0, 0) { }

BOOL CShellApp::InitInstance()
{
    if (!CGameApp::InitInstance())
        return FALSE;
    AddDocTemplate(new CSingleDocTemplate(
        IDR_SHELL_FRAME, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CShellFrame), RUNTIME_CLASS(CGameView)));
    CCommandLineInfo info;
    m_nCmdShow = SW_SHOWMAXIMIZED;
    if (!ProcessShellCommand(info) || !m_pMainWnd)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->SetWindowText(GetRoomName());
    // Once on top of every window, then among the others again.
    ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    vinq::user::AllowCrossProcessMessage(WM_SHELL_CLOSE);
    shell_probe::Install();
    RegisterWithHall(m_pMainWnd->m_hWnd);
    return TRUE;
}

CShellTableView::CShellTableView() : CGameTableView(IDD_SHELL_TABLE)
{
    // A felt with a lighter line every eighth pixel, so that its stretching shows.
    CClientDC screen(nullptr);
    if (!m_background.CreateCompatibleBitmap(&screen, kBackgroundSize, kBackgroundSize))
        return;
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&m_background);
    dc.FillSolidRect(0, 0, kBackgroundSize, kBackgroundSize, kFelt);
    for (int i = 0; i < kBackgroundSize; i += 8)
        dc.FillSolidRect(i, 0, 1, kBackgroundSize, kFeltLine);
    dc.SelectObject(old);
    SetBackground(m_background);
}

LRESULT CShellTableView::OnEnterGame(WPARAM, LPARAM)
{
    StartClock();
    Invalidate(FALSE);
    return 0;
}

void CShellTableView::OnResetTable()
{
    StopClock();
    Invalidate(FALSE);
}

void CShellTableView::OnDraw(CDC* pDC)
{
    const int cx = GetViewWidth(), cy = GetViewHeight();
    if (HBITMAP scaled = GetScaledBackground()) {
        CDC source;
        source.CreateCompatibleDC(pDC);
        HGDIOBJ old = source.SelectObject(scaled);
        pDC->BitBlt(0, 0, cx, cy, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    } else {
        pDC->FillSolidRect(0, 0, cx, cy, kFelt);
    }
    CGameApp* app = GetApp();
    if (!app)
        return;
    // Chairs 0 to 3 at the bottom, the right, the top and the left.
    const POINT places[] = { { cx / 2, cy - 40 }, { cx - 80, cy / 2 }, { cx / 2, 24 }, { 80, cy / 2 } };
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kSeatText);
    ::SetTextAlign(pDC->GetSafeHdc(), TA_CENTER);
    for (int chair = 0; chair < 4; ++chair) {
        CString name = app->GetSeatName(chair);
        if (!name.IsEmpty())
            pDC->TextOut(places[chair].x, places[chair].y, name);
    }
}

void CShellChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(IDI_CHAT_FACE);
}

BOOL CShellFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    int height = lpcs ? lpcs->cy : 0;
    if (!m_wndSplitter.CreateStatic(this, 1, 2)
        || !m_wndLeft.CreateStatic(&m_wndSplitter, 3, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 0))
        || !m_wndLeft.CreateView(0, 0, RUNTIME_CLASS(CShellPlayerView), CSize(kShellChatWidth, kShellPlayersHeight), pContext)
        || !m_wndLeft.CreateView(1, 0, RUNTIME_CLASS(CAdvertView), CSize(kShellChatWidth, kShellAdvertHeight), pContext)
        || !m_wndLeft.CreateView(2, 0, RUNTIME_CLASS(CShellChatView), CSize(kShellChatWidth, 0), pContext)
        || !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CShellTableView), CSize(0, height), pContext))
        return FALSE;
    m_wndSplitter.SetColumnInfo(0, kShellChatWidth, 0);
    m_pPlayers = static_cast<CShellPlayerView*>(m_wndLeft.GetPane(0, 0));
    m_pAdvert = static_cast<CAdvertView*>(m_wndLeft.GetPane(1, 0));
    m_pChat = static_cast<CShellChatView*>(m_wndLeft.GetPane(2, 0));
    m_pTable = static_cast<CShellTableView*>(m_wndSplitter.GetPane(0, 1));
    return TRUE;
}

LRESULT CShellFrame::OnPaneEnterGame(WPARAM, LPARAM)
{
    if (m_pTable)
        m_pTable->SendMessage(WM_PANE_ENTER_GAME);
    if (m_pChat)
        m_pChat->SendMessage(WM_PANE_ENTER_GAME);
    if (m_pPlayers)
        m_pPlayers->SendMessage(WM_PANE_ENTER_GAME);
    CGameApp* app = GetGameApp();
    if (m_pAdvert && app)
        m_pAdvert->SendMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(NewTextCopy(app->GetAdvertUrl())));
    if (CWnd* owner = GetMenuOwner())
        owner->PostMessage(WM_PANE_ENTER_GAME);
    return 0;
}

LRESULT CShellFrame::OnShellClose(WPARAM, LPARAM)
{
    PostMessage(WM_CLOSE);
    return 0;
}

BOOL CShellFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (pCopyDataStruct && shell_probe::Active() && pCopyDataStruct->dwData == shell_probe::kProbeCode)
        return shell_probe::Run(*this, *pCopyDataStruct);
    return CGameFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}
