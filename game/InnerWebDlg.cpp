/*
 * Shows one web page inside a frame of four pictures. OnInitDialog places the window and loads the
 * pictures, which OnPaint draws. The page control is not made until the first address arrives in
 * OnNavigate, so OnSize tests its handle before moving it. Addresses and link commands come as
 * heap pointers in wParam and belong to their handler, or to OnDestroy while they are still
 * queued.
 */
#include "game/InnerWebDlg.h"

#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "framework/GamePaths.h"
#include "framework/WebLinkCommand.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/WinApp.h"

#include <memory>

BEGIN_MESSAGE_MAP(CInnerWebDlg, CDialog)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnNavigate)
    ON_MESSAGE(WM_WEB_LINK_COMMAND, OnLinkCommand)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_COMMAND(IDC_INNER_WEB_CLOSE, OnCloseButton)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Client coordinates as left, top, right, bottom: an area of 320 x 230 that starts right under the
// top picture.
constexpr RECT kPageRect { 3, 30, 323, 260 };

} // namespace

BOOL CInnerWebDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect main(0, 0, 0, 0);
    if (CWnd* frame = AfxGetMainWnd())
        frame->GetWindowRect(&main);
    // The position comes from the main window's size: 1024 x 768 gives (674, 468).
    MoveWindow(main.Width() - 350, main.Height() - 300, kWidth, kHeight);
    CString dir;
    if (auto* app = dynamic_cast<CGameApp*>(AfxGetApp()))
        dir = app->GetExeDir();
    const struct {
        CxImage* image;
        const char* format;
    } pictures[] = {
        { &m_imgBottom, "%sskins\\skin1\\InnerWeb_Bottom1.bmp" },
        { &m_imgTop, "%sskins\\skin1\\InnerWeb_Top1.bmp" },
        { &m_imgLeft, "%sskins\\skin1\\InnerWeb_Left1.bmp" },
        { &m_imgRight, "%sskins\\skin1\\InnerWeb_Right1.bmp" },
    };
    for (const auto& picture : pictures) {
        CString path;
        // The format puts nothing between the directory and "skins", so dir has to end in a
        // backslash.
        path.Format(picture.format, static_cast<LPCSTR>(dir));
        // The result can be ignored: a picture that did not load stays empty and its Draw does
        // nothing.
        picture.image->Load(path, CXIMAGE_FORMAT_BMP);
    }
    return TRUE;
}

void CInnerWebDlg::ShowAndRedraw()
{
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

LRESULT CInnerWebDlg::OnNavigate(WPARAM wParam, LPARAM)
{
    // Owned from here on, so the address is also freed when the page control cannot be made.
    std::unique_ptr<char[]> address(reinterpret_cast<char*>(wParam));
    if (!m_wndPage.GetSafeHwnd()) {
        if (!m_wndPage.CreateFromStatic(IDC_INNER_WEB_PAGE, this))
            return 0;
        // Set once, before the first Navigate, so that the first page already falls under the
        // whitelist.
        m_wndPage.SetWhitelistEnabled(TRUE);
        m_wndPage.SetWhitelistFile(GetAdvertDomainPath());
        m_wndPage.SetPostMemberClose(TRUE);
    }
    // A null address becomes an empty one: the page is then placed and shown, but goes nowhere.
    const CString url(address ? address.get() : "");
    address.reset();
    if (!url.IsEmpty())
        m_wndPage.Navigate(url);
    m_wndPage.MoveWindow(&kPageRect);
    m_wndPage.ShowWindow(SW_SHOW);
    return 0;
}

LRESULT CInnerWebDlg::OnLinkCommand(WPARAM wParam, LPARAM)
{
    // The command is freed on return whatever it asks for; one that is not the member close has no
    // effect.
    std::unique_ptr<CWebLinkCommand> command(reinterpret_cast<CWebLinkCommand*>(wParam));
    if (command && command->IsMemberClose())
        DestroyWindow();
    return 0;
}

void CInnerWebDlg::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    m_imgTop.Draw(hdc, RECT { 0, 0, 326, 30 });
    // The side pictures start at y 0 as well, so they must be drawn after the top one to cover its
    // ends.
    m_imgLeft.Draw(hdc, RECT { 0, 0, 2, 265 });
    m_imgRight.Draw(hdc, RECT { 324, 0, 326, 265 });
    m_imgBottom.Draw(hdc, RECT { 3, 263, 323, 265 });
}

LRESULT CInnerWebDlg::OnNcHitTest(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // HTCAPTION makes Windows treat a press on the client area as one on a title bar, which starts
    // a drag. The page and the button are windows of their own and get their own hit tests.
    if (client.PtInRect(point))
        return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

void CInnerWebDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The MoveWindow in OnInitDialog can bring a WM_SIZE while the page does not exist yet.
    if (m_wndPage.GetSafeHwnd()) {
        m_wndPage.MoveWindow(&kPageRect);
        m_wndPage.ShowWindow(SW_SHOW);
    }
    if (CWnd* close = GetDlgItem(IDC_INNER_WEB_CLOSE))
        close->MoveWindow(305, 5, 20, 20);
}

void CInnerWebDlg::OnCloseButton()
{
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

void CInnerWebDlg::OnDestroy()
{
    // Windows discards the messages of a destroyed window but not the memory behind their wParam,
    // so both kinds are taken out while m_hWnd is still valid.
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_PANE_ENTER_GAME, WM_PANE_ENTER_GAME, PM_REMOVE))
        delete[] reinterpret_cast<char*>(msg.wParam);
    while (::PeekMessage(&msg, m_hWnd, WM_WEB_LINK_COMMAND, WM_WEB_LINK_COMMAND, PM_REMOVE))
        delete reinterpret_cast<CWebLinkCommand*>(msg.wParam);
    CDialog::OnDestroy();
}
