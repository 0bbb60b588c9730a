#include "tests/framework/demo/FrameDemo.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
IMPLEMENT_DYNCREATE(CDemoPaneView, CView)
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)

int CDemoFrame::s_nDrawMode = 0;

namespace FrameDemo {

void RegisterResources()
{
    const char title[] = "框架测试";
    PlatformRegisterResource(RT_STRING, MAKEINTRESOURCE(kResource), title, std::strlen(title));
}

COLORREF BarPixel(bool vertical, int x, int y)
{
    // Every column and row of a tile differs, so a copy that starts in the wrong place shows.
    return vertical ? RGB(40 + 50 * x, 60 + 40 * y, 150) : RGB(150, 60 + 40 * y, 40 + 50 * x);
}

int TableWidth(int screenWidth) { return (screenWidth * 13 / 18 + 40) / 2 * 2; }

} // namespace FrameDemo

namespace {

BOOL MakeBarBitmap(CBitmap& bitmap, bool vertical)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < FrameDemo::kTileSize; ++y) {
        for (int x = 0; x < FrameDemo::kTileSize; ++x) {
            COLORREF c = FrameDemo::BarPixel(vertical, x, y);
            pixels.push_back(0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
        }
    }
    return bitmap.CreateBitmap(FrameDemo::kTileSize, FrameDemo::kTileSize, 1, 32, pixels.data());
}

} // namespace

void CDemoPaneView::SetLook(LPCSTR name, COLORREF fill)
{
    m_strName = name;
    m_crFill = fill;
    if (!m_font.GetSafeHandle())
        m_font.CreateFont(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    Invalidate();
}

void CDemoPaneView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crFill);
    CFont* previous = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->DrawText(m_strName, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(previous);
}

BOOL CDemoFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~FWS_ADDTOTITLE;
    return CFrameWnd::PreCreateWindow(cs);
}

void CDemoFrame::ActivateFrame(int nCmdShow)
{
    SetMenu(nullptr);
    CFrameWnd::ActivateFrame(nCmdShow);
}

BOOL CDemoFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    int table = FrameDemo::TableWidth(GetSystemMetrics(SM_CXSCREEN));
    if (!m_wndColumns.CreateStatic(this, 1, 2)
        || !m_wndColumns.CreateView(0, 0, RUNTIME_CLASS(CDemoPaneView), CSize(table, 0), pContext)
        || !m_wndRight.CreateStatic(&m_wndColumns, 3, 1, WS_CHILD | WS_VISIBLE, m_wndColumns.IdFromRowCol(0, 1))
        || !m_wndRight.CreateView(0, 0, RUNTIME_CLASS(CDemoPaneView), CSize(0, FrameDemo::kTopHeight), pContext)
        || !m_wndRight.CreateView(1, 0, RUNTIME_CLASS(CDemoPaneView), CSize(0, FrameDemo::kMiddleHeight), pContext)
        || !m_wndRight.CreateView(2, 0, RUNTIME_CLASS(CDemoPaneView), CSize(0, 0), pContext))
        return FALSE;
    static_cast<CDemoPaneView*>(m_wndColumns.GetPane(0, 0))->SetLook("牌桌", RGB(0x1D, 0x5E, 0x39));
    static_cast<CDemoPaneView*>(m_wndRight.GetPane(0, 0))->SetLook("上", RGB(0x8A, 0x3B, 0x12));
    static_cast<CDemoPaneView*>(m_wndRight.GetPane(1, 0))->SetLook("中", RGB(0x23, 0x4E, 0x8C));
    static_cast<CDemoPaneView*>(m_wndRight.GetPane(2, 0))->SetLook("下", RGB(0x5C, 0x2D, 0x6E));
    for (CSkinSplitterWnd* splitter : { &m_wndColumns, &m_wndRight })
        splitter->SetDrawMode(s_nDrawMode);
    if (s_nDrawMode == 2 && MakeBarBitmap(m_bmpVertical, true) && MakeBarBitmap(m_bmpHorizontal, false)) {
        m_wndColumns.SetBarBitmaps(m_bmpVertical, m_bmpHorizontal);
        m_wndRight.SetBarBitmaps(m_bmpVertical, m_bmpHorizontal);
    }
    return TRUE;
}
