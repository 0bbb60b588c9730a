#include "tests/framework/demo/FrameDemo.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/MessagePump.h"

#include "tests/framework/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using vinq::display::Desktop;
using vinq::display::Surface;
using vinq::user::MessagePump;

namespace {

uint32_t Rgb(COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }

// A pane that counts how often it is moved.
class CCountingPane : public CView {
    DECLARE_DYNCREATE(CCountingPane)
public:
    int m_nMoves { 0 };
    void OnDraw(CDC* pDC) override
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(20, 20, 20));
    }

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos)
    {
        if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE))
            ++m_nMoves;
        CView::OnWindowPosChanging(pos);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CCountingPane, CView)
BEGIN_MESSAGE_MAP(CCountingPane, CView)
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

class SkinSplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 100, 100, 600, 300, nullptr, nullptr));
        ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2));
        ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CCountingPane), CSize(100, 0), nullptr));
        ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CCountingPane), CSize(0, 0), nullptr));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    // The splitter at the parent's origin, so that its client width is width.
    void Place(int width, int height = 100) { splitter.MoveWindow(0, 0, width, height); }
    CRect PaneRect(int col) const
    {
        CRect rect;
        splitter.GetPane(0, col)->GetWindowRect(&rect);
        splitter.ScreenToClient(&rect);
        return rect;
    }
    CCountingPane* Pane(int col) const { return static_cast<CCountingPane*>(splitter.GetPane(0, col)); }
    // The splitter's pixel at a point of its client area, once everything painted.
    uint32_t PixelAt(CWnd& wnd, int x, int y)
    {
        pump.Pump();
        POINT at { x, y };
        wnd.ClientToScreen(&at);
        Surface screen = Desktop::Get().Snapshot();
        return screen.Row(at.y)[at.x] & 0xFFFFFFu;
    }
    MessagePump pump;
    CWnd parent;
    CSkinSplitterWnd splitter;
};

struct SizeCase {
    int inside;
    int ideal0, min0, min1;
    int cur0, cur1;
};

TEST_F(SkinSplitterTest, ColumnsFollowTheSizeRule)
{
    const SizeCase cases[] = {
        { 300, 100, 0, 0, 100, 195 },
        // A second pane that does not fit gets nothing; the first grows by the rest plus 2.
        { 300, 200, 0, 150, 297, 0 },
        // A first pane below its minimum is not shown.
        { 300, 50, 60, 0, 0, 295 },
        // No room for the bar after the first: it takes the rest less the bar.
        { 300, 298, 0, 0, 297, 0 },
        { 300, 400, 0, 0, 297, 0 },
        { -1, 100, 0, 0, 0, 0 },
    };
    for (const SizeCase& c : cases) {
        splitter.SetColumnInfo(0, c.ideal0, c.min0);
        splitter.SetColumnInfo(1, 0, c.min1);
        Place(c.inside + 2);
        splitter.RecalcLayout();
        int cur = -1, min = -1;
        splitter.GetColumnInfo(0, cur, min);
        EXPECT_EQ(cur, c.cur0) << c.inside << " " << c.ideal0;
        splitter.GetColumnInfo(1, cur, min);
        EXPECT_EQ(cur, c.cur1) << c.inside << " " << c.ideal0;
    }
    splitter.SetColumnInfo(0, 100, 0);
    splitter.SetColumnInfo(1, 0, 0);
    Place(302, 100);
    EXPECT_EQ(PaneRect(0), CRect(1, 1, 101, 99));
    EXPECT_EQ(PaneRect(1), CRect(106, 1, 301, 99));
}

TEST_F(SkinSplitterTest, APaneWithAClientEdgeReachesOnePixelIntoTheGap)
{
    Place(302);
    Pane(0)->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    splitter.RecalcLayout();
    EXPECT_EQ(PaneRect(0), CRect(0, 0, 102, 100));
    EXPECT_EQ(PaneRect(1), CRect(106, 1, 301, 99));
}

TEST_F(SkinSplitterTest, EachLayoutMovesAPaneOnceAndAPaneInPlaceNotAtAll)
{
    Place(302);
    Pane(0)->m_nMoves = Pane(1)->m_nMoves = 0;
    splitter.RecalcLayout();
    EXPECT_EQ(Pane(0)->m_nMoves, 0);
    EXPECT_EQ(Pane(1)->m_nMoves, 0);
    // Only the boundary moves: both panes change, each once.
    splitter.SetColumnInfo(0, 150, 0);
    splitter.RecalcLayout();
    EXPECT_EQ(Pane(0)->m_nMoves, 1);
    EXPECT_EQ(Pane(1)->m_nMoves, 1);
    EXPECT_EQ(PaneRect(0), CRect(1, 1, 151, 99));
}

TEST_F(SkinSplitterTest, SkinnedBarsAreTiledFromTheWindowsOriginAndPlainOnesAreTheBases)
{
    CBitmap vertical, horizontal;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < FrameDemo::kTileSize; ++y)
        for (int x = 0; x < FrameDemo::kTileSize; ++x)
            pixels.push_back(Rgb(FrameDemo::BarPixel(true, x, y)));
    ASSERT_TRUE(vertical.CreateBitmap(FrameDemo::kTileSize, FrameDemo::kTileSize, 1, 32, pixels.data()));
    // A bar at x = 203, five pixels wide, starts at column 3 of the four-pixel bitmap.
    Place(402);
    splitter.SetColumnInfo(0, 202, 0);
    splitter.SetDrawMode(2);
    splitter.SetBarBitmaps(vertical, nullptr);
    splitter.RecalcLayout();
    for (int x = 203; x < 208; ++x) {
        for (int y : { 10, 11, 12, 13, 50 })
            EXPECT_EQ(PixelAt(splitter, x, y), Rgb(FrameDemo::BarPixel(true, x % 4, y % 4))) << x << "," << y;
    }
    const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    // No outer border in the skinned look.
    EXPECT_EQ(PixelAt(splitter, 0, 0), face);

    // Without bitmaps the base's bars show.
    splitter.SetBarBitmaps(nullptr, nullptr);
    splitter.Invalidate();
    EXPECT_EQ(PixelAt(splitter, 205, 50), face);
    EXPECT_EQ(PixelAt(splitter, 0, 0), face);

    // The plain look: a one-pixel sunken border, the base's bars.
    splitter.SetDrawMode(0);
    splitter.Invalidate();
    EXPECT_EQ(PixelAt(splitter, 0, 50), Rgb(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(PixelAt(splitter, 50, 0), Rgb(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(PixelAt(splitter, 401, 50), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(PixelAt(splitter, 50, 99), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(PixelAt(splitter, 205, 50), face);
    parent.DestroyWindow();
    // The skin's bitmaps outlive the splitter.
    EXPECT_EQ(GetObjectType(vertical.m_hObject), static_cast<DWORD>(OBJ_BITMAP));
}

// The frame of the window test, shown maximised on the headless desktop.
class FrameLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        FrameDemo::RegisterResources();
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    void Show(int mode)
    {
        CDemoFrame::s_nDrawMode = mode;
        theApp.m_nCmdShow = SW_SHOWMAXIMIZED;
        ASSERT_NE(docTemplate.OpenDocumentFile(nullptr), nullptr);
        frame = static_cast<CDemoFrame*>(theApp.m_pMainWnd);
        pump.Pump();
    }
    uint32_t At(CWnd& wnd, int x, int y)
    {
        POINT at { x, y };
        wnd.ClientToScreen(&at);
        return screen.Row(at.y)[at.x] & 0xFFFFFFu;
    }
    CRect PaneRect(CSplitterWnd& splitter, int row, int col)
    {
        CRect rect;
        splitter.GetPane(row, col)->GetWindowRect(&rect);
        splitter.ScreenToClient(&rect);
        return rect;
    }
    static void SaveScreenshot(const char* name) { SaveFrameworkScreenshot(name); }
    MessagePump pump;
    CSingleDocTemplate docTemplate { FrameDemo::kResource, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
        RUNTIME_CLASS(CDemoPaneView) };
    CDemoFrame* frame { nullptr };
    Surface screen;
};

TEST_F(FrameLookTest, ThePlainLookSplitsTheClientAsTheGamesFrameDoes)
{
    Show(0);
    screen = Desktop::Get().Snapshot();
    SaveScreenshot("splitter-plain.png");
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "框架测试");
    EXPECT_TRUE(frame->IsZoomed());

    CRect client;
    frame->m_wndColumns.GetClientRect(&client);
    const int table = FrameDemo::TableWidth(GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(PaneRect(frame->m_wndColumns, 0, 0), CRect(1, 1, 1 + table, client.bottom - 1));
    // The nested splitter reaches a pixel into the gap on every side.
    EXPECT_EQ(PaneRect(frame->m_wndColumns, 0, 1), CRect(table + 5, 0, client.right, client.bottom));
    CRect top = PaneRect(frame->m_wndRight, 0, 0);
    CRect middle = PaneRect(frame->m_wndRight, 1, 0);
    CRect bottom = PaneRect(frame->m_wndRight, 2, 0);
    EXPECT_EQ(top.Height(), FrameDemo::kTopHeight);
    EXPECT_EQ(middle.top, top.bottom + 5);
    EXPECT_EQ(middle.Height(), FrameDemo::kMiddleHeight);
    EXPECT_EQ(bottom.top, middle.bottom + 5);

    const uint32_t shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
    const uint32_t highlight = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(frame->m_wndColumns, 0, 300), shadow);
    EXPECT_EQ(At(frame->m_wndColumns, 300, 0), shadow);
    EXPECT_EQ(At(frame->m_wndColumns, 300, client.bottom - 1), highlight);
    EXPECT_EQ(At(frame->m_wndColumns, 1 + table + 2, 300), face);
    EXPECT_EQ(At(frame->m_wndRight, 50, top.bottom + 2), face);
    EXPECT_EQ(At(frame->m_wndColumns, 10, 10), Rgb(RGB(0x1D, 0x5E, 0x39)));
    EXPECT_EQ(At(frame->m_wndRight, 10, middle.top + 10), Rgb(RGB(0x23, 0x4E, 0x8C)));
}

TEST_F(FrameLookTest, TheSkinnedLookTilesNeighbouringBarsWithoutSeamsAndHasNoBorder)
{
    Show(2);
    screen = Desktop::Get().Snapshot();
    SaveScreenshot("splitter-skinned.png");
    const int barLeft = 1 + FrameDemo::TableWidth(GetSystemMetrics(SM_CXSCREEN));
    // The nested splitter covers the bar's last column: it reaches a pixel into the gap.
    for (int x = barLeft; x < barLeft + 4; ++x) {
        for (int y : { 1, 2, 3, 4, 400 })
            EXPECT_EQ(At(frame->m_wndColumns, x, y), Rgb(FrameDemo::BarPixel(true, x % 4, y % 4))) << x << "," << y;
    }
    // Both bars of the right column follow one pattern, anchored at its splitter's origin.
    CRect top = PaneRect(frame->m_wndRight, 0, 0);
    CRect middle = PaneRect(frame->m_wndRight, 1, 0);
    for (int barTop : { static_cast<int>(top.bottom), static_cast<int>(middle.bottom) }) {
        for (int y = barTop; y < barTop + 5; ++y) {
            for (int x : { 0, 1, 2, 3, 200 })
                EXPECT_EQ(At(frame->m_wndRight, x, y), Rgb(FrameDemo::BarPixel(false, x % 4, y % 4))) << x << "," << y;
        }
    }
    CRect client;
    frame->m_wndColumns.GetClientRect(&client);
    EXPECT_NE(At(frame->m_wndColumns, 0, 300), Rgb(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_NE(At(frame->m_wndColumns, 300, client.bottom - 1), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

} // namespace
