/*
 * Loads, places and paints for the props popups, so that the dialogs hold little more than their
 * handles and texts. A dialog's OnInitDialog makes fonts, moves the window, sets the colour key
 * and loads pictures; its OnPaint then draws the background first and the rest over it. Bitmap
 * handles belong to the caller, who gives them back through FreePropsBitmaps. PropsPopupLook
 * bundles the same steps for the larger dialogs and owns its pictures itself.
 */
#include "game/PropsDrawing.h"

#include "game/CardApp.h"
#include "game/CxImage.h"
#include "game/PropsRecords.h"
#include "net/DeploymentConfig.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "platform/user/WinUser.h"

// Null when the calling thread's object is no CCardApp, so callers test the result.
CCardApp* PropsApp() { return dynamic_cast<CCardApp*>(AfxGetThread()); }

CString PropsSkinFile(LPCSTR lpszFile)
{
    CCardApp* app = PropsApp();
    CString path;
    // No separator is added, so the program folder has to end with a backslash. Without an
    // application the path is relative and depends on the current directory.
    path.Format("%sskins\\skin1\\%s", app ? static_cast<LPCSTR>(app->GetExeDir()) : "", lpszFile);
    return path;
}

void LoadPropsPicture(CxImage& image, LPCSTR lpszFile) { image.Load(PropsSkinFile(lpszFile), CXIMAGE_FORMAT_PNG); }

HBITMAP LoadPropsBitmap(LPCSTR lpszFile)
{
    // Width and height 0 without LR_DEFAULTSIZE keep the bitmap's own size. The caller owns the
    // handle.
    return static_cast<HBITMAP>(::LoadImage(nullptr, PropsSkinFile(lpszFile), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

void FreePropsBitmaps(std::initializer_list<HBITMAP*> bitmaps)
{
    for (HBITMAP* bitmap : bitmaps) {
        // Nulling the handle lets the same list be freed twice, as happens when a popup reloads
        // its pictures and is later destroyed.
        if (*bitmap)
            ::DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

void StretchPropsBitmap(CDC* pDC, HBITMAP bitmap, const CRect& rect)
{
    BITMAP info {};
    // GetObject supplies the source size for the stretch; a handle it cannot read draws nothing.
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info))
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    HGDIOBJ old = memory.SelectObject(bitmap);
    pDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap must leave the memory DC before that DC goes, because a bitmap still selected
    // cannot be deleted or selected into another DC.
    memory.SelectObject(old);
}

void CreatePropsFont(CFont& font, int nHeight, int nWeight, BOOL bUnderline)
{
    // OnInitDialog runs again each time a popup is created, while its CFont members live on; a
    // second CreateFont on an attached object would break MFC's one-handle rule.
    if (font.GetSafeHandle())
        return;
    font.CreateFont(nHeight, 0, 0, 0, nWeight, 0, static_cast<BYTE>(bUnderline), 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

CSize DrawPropsText(CDC* pDC, int x, int y, LPCSTR lpszText, CFont* pFont, COLORREF color)
{
    CFont* old = pDC->SelectObject(pFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(color);
    const CString text(lpszText);
    pDC->TextOut(x, y, text);
    // Measured while the font is still selected; DrawSmallPopupProps uses the width to place the
    // unit after the price.
    CSize size = pDC->GetTextExtent(text);
    pDC->SelectObject(old);
    return size;
}

void MoveToMainWindowCorner(CWnd* pWnd, int nRightGap, int nBottomGap, int nWidth, int nHeight)
{
    // Stands in when there is no main window; the popup's top left then lands at (nWidth,
    // nHeight).
    CRect main(0, 0, nRightGap + nWidth, nBottomGap + nHeight);
    if (CWnd* frame = AfxGetMainWnd())
        frame->GetWindowRect(&main);
    // The gaps include the popup's own size. With a main window ending at (1024, 768), a small
    // popup of 226 by 135 starts at (788, 623) and ends at (1014, 758), 10 pixels inside both
    // edges.
    pWnd->MoveWindow(main.right - nRightGap, main.bottom - nBottomGap, nWidth, nHeight);
}

void MakeColorKeyed(CWnd* pWnd)
{
    // The layered style must come first, as SetLayeredWindowAttributes fails on a window without
    // it.
    pWnd->ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(pWnd->GetSafeHwnd(), PROPS_COLOR_KEY, 0, LWA_COLORKEY);
}

LRESULT CaptionStripHitTest(CWnd* pWnd, CPoint point, int nStripHeight, LRESULT nDefault)
{
    CPoint client = point;
    pWnd->ScreenToClient(&client);
    CRect rect;
    pWnd->GetClientRect(&rect);
    // The lower bound is included and the upper is not: a strip of 26 takes y 0 to 25. Windows
    // drags a window by whatever reports HTCAPTION.
    if (client.y >= 0 && client.y < nStripHeight && client.x >= rect.left && client.x < rect.right)
        return HTCAPTION;
    return nDefault;
}

void OpenPropsPage(LPCSTR lpszPage)
{
    if (CCardApp* app = PropsApp())
        app->HallOpenUrl(CString(vinq::net::TheDeploymentConfig().webRoot.c_str()) + lpszPage, TRUE);
}

void PlaceSmallPopupButtons(CWnd* pWnd, int nClose, int nButton)
{
    if (CWnd* close = pWnd->GetDlgItem(nClose))
        close->MoveWindow(210, 4, 12, 12);
    if (CWnd* button = pWnd->GetDlgItem(nButton))
        button->MoveWindow(120, 99, 70, 23);
}

void DrawSmallPopupProps(CDC* pDC, int nPropsId, HBITMAP const (&pictures)[2], CFont* pPriceFont, CFont* pUnitFont)
{
    const PropsInfo* props = FindProps(nPropsId);
    if (!props)
        return;
    // FindProps has accepted the id, which keeps the index within the two pictures; props 1 uses
    // pictures[0].
    StretchPropsBitmap(pDC, pictures[nPropsId - 1], CRect(10, 32, 85, 123));
    CCardApp* app = PropsApp();
    const BOOL member = app && app->IsPlayerMember(app->GetUserId());
    const COLORREF grey = RGB(100, 100, 100);
    const CSize price
        = DrawPropsText(pDC, 13, 109, member ? props->lpszShortMemberPrice : props->lpszShortPrice, pPriceFont, grey);
    // Starts where the price ends, so "1.8" and the wider "1.44" are both followed directly by the
    // unit.
    DrawPropsText(pDC, 13 + price.cx, 109, "(万两)", pUnitFont, grey);
}

void LoadSmallPopupImages(HBITMAP& background, HBITMAP (&pictures)[2])
{
    // Frees what an earlier creation loaded, so the handles must be null or valid on entry.
    FreePropsBitmaps({ &background, &pictures[0], &pictures[1] });
    background = LoadPropsBitmap("recommendbk.bmp");
    for (int id : { PROPS_CLEAR_NEGATIVE, PROPS_LIFT_TO_30 })
        pictures[id - 1] = LoadPropsBitmap(FindProps(id)->lpszRecommendPicture);
}

// Constructor and destructor stand here because the header only declares CxImage, and the array
// needs the complete type to be built and deleted.
PropsPopupLook::PropsPopupLook() : m_pictures(std::make_unique<CxImage[]>(2)) { }

PropsPopupLook::~PropsPopupLook() { Free(); }

void PropsPopupLook::Free()
{
    FreePropsBitmaps({ &m_background, &m_frame });
    m_pictures[0].Destroy();
    m_pictures[1].Destroy();
}

void PropsPopupLook::Open(CWnd* pDialog, int nLinkId)
{
    MoveToMainWindowCorner(pDialog, kRightGap, kBottomGap, kWidth, kHeight);
    CreatePropsFont(m_titleFont, 14);
    CreatePropsFont(m_linkFont, 13, FW_NORMAL, TRUE);
    // The control only borrows the font, so m_linkFont has to outlive it.
    if (CWnd* link = pDialog->GetDlgItem(nLinkId))
        link->SetFont(&m_linkFont);
    MakeColorKeyed(pDialog);
    Free();
    m_background = LoadPropsBitmap("buyprops_bk.bmp");
    m_frame = LoadPropsBitmap("PropsBottom.bmp");
    for (int id : { PROPS_CLEAR_NEGATIVE, PROPS_LIFT_TO_30 })
        LoadPropsPicture(m_pictures[id - 1], FindProps(id)->lpszPicture);
}

void PropsPopupLook::DrawFrame(CDC* pDC, const CRect& client, LPCSTR lpszTitle, int nPropsId)
{
    StretchPropsBitmap(pDC, m_background, client);
    DrawPropsText(pDC, 10, 6, lpszTitle, &m_titleFont, RGB(0, 0, 0));
    // The frame goes down before the picture, which is drawn into the same box on top of it.
    StretchPropsBitmap(pDC, m_frame, PictureBox());
    if (FindProps(nPropsId))
        m_pictures[nPropsId - 1].Draw(pDC->GetSafeHdc(), PictureBox());
}

HBRUSH PropsPopupLook::LinkColor(CDC* pDC)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 255));
    // The null brush leaves the background unpainted, so the popup's picture shows behind the
    // link. A stock object needs no deletion.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL PropsPopupLook::SetLinkCursor(CWnd* pWnd, int nLinkId)
{
    if (!pWnd || pWnd->GetDlgCtrlID() != nLinkId)
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}
