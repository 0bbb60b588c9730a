/*
 * Drives a splitter of one row and two columns with simulated mouse input and checks the column
 * widths, the cursor and the capture. One fixture template builds the same window for the stock
 * splitter and for one whose bar refuses to be hit. Positions are given in the splitter's client
 * coordinates and turned into screen points for the input.
 */
#include "MfcTestSupport.h"

#include "platform/user/testing/DesktopDriver.h"

namespace {

class CPlainPane : public CView {
    DECLARE_DYNCREATE(CPlainPane)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(0, 0, 80));
    }
};
IMPLEMENT_DYNCREATE(CPlainPane, CView)

// A bar that answers HTNOWHERE cannot be taken hold of.
class CLockedSplitter : public CSplitterWnd {
protected:
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        // The message brings screen coordinates and HitTest wants client ones; point stays
        // unchanged because the base handler needs it as it came.
        CPoint client = point;
        ScreenToClient(&client);
        if (HitTest(client) != noHit)
            return HTNOWHERE;
        return CSplitterWnd::OnNcHitTest(point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLockedSplitter, CSplitterWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

template <typename Splitter> class SplitterFixture : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 200, 150, 402, 200, nullptr, nullptr));
        ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2));
        // The first column asks for 100 pixels; the last one takes whatever is left, whatever
        // width it is given here.
        ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPlainPane), CSize(100, 0), nullptr));
        ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPlainPane), CSize(0, 0), nullptr));
        splitter.MoveWindow(0, 0, 402, 200);
        pump.Pump();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        MfcTest::TearDown();
    }
    int FirstWidth() const
    {
        int cur = 0, min = 0;
        splitter.GetColumnInfo(0, cur, min);
        return cur;
    }
    POINT Screen(int x, int y) const
    {
        POINT at { x, y };
        splitter.ClientToScreen(&at);
        return at;
    }
    void Drag(int fromX, int toX)
    {
        DesktopDriver::MoveTo(Screen(fromX, 100));
        pump.Advance(10);
        DesktopDriver::Press(Screen(fromX, 100));
        pump.Advance(10);
        // The loop stops on equality, so fromX and toX must lie a multiple of 10 apart. From 105
        // to 165 it moves to 105, 115 and so on up to 155; the move to toX itself follows the
        // loop.
        for (int x = fromX; x != toX; x += toX > fromX ? 10 : -10) {
            DesktopDriver::MoveTo(Screen(x, 100));
            pump.Advance(10);
        }
        DesktopDriver::MoveTo(Screen(toX, 100));
        pump.Advance(10);
        DesktopDriver::Release(Screen(toX, 100));
        pump.Advance(10);
    }
    CWnd parent;
    Splitter splitter;
};

using SplitterTest = SplitterFixture<CSplitterWnd>;
using LockedSplitterTest = SplitterFixture<CLockedSplitter>;

TEST_F(SplitterTest, DraggingABarResizesTheColumnsAndLaysThePanesOutAgain)
{
    ASSERT_EQ(FirstWidth(), 100);
    // The bar of the base is 7 pixels wide after a 2-pixel border.
    DesktopDriver::MoveTo(Screen(105, 100));
    pump.Advance(10);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    DesktopDriver::MoveTo(Screen(50, 100));
    pump.Advance(10);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));

    Drag(105, 165);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FirstWidth(), 160);
    CRect left, right;
    splitter.GetPane(0, 0)->GetWindowRect(&left);
    splitter.GetPane(0, 1)->GetWindowRect(&right);
    splitter.ScreenToClient(&left);
    splitter.ScreenToClient(&right);
    // The bar was moved by 60, so the first pane runs from 2 to 2 + 160 = 162, the bar to 169 and
    // the second pane to 402 - 2 = 400.
    EXPECT_EQ(left, CRect(2, 2, 162, 198));
    EXPECT_EQ(right, CRect(169, 2, 400, 198));
    // The bar stops at the end of the second column, which then has no room left: the first
    // takes the rest less the bar.
    Drag(165, 425);
    // 2 of border, 393 of column and 7 of bar make up the full 402.
    EXPECT_EQ(FirstWidth(), 393);
    int cur = -1, min = 0;
    splitter.GetColumnInfo(1, cur, min);
    EXPECT_EQ(cur, 0);
}

TEST_F(LockedSplitterTest, ABarAnsweringNowhereCannotBeDragged)
{
    DesktopDriver::MoveTo(Screen(105, 100));
    pump.Advance(10);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Drag(105, 165);
    EXPECT_EQ(FirstWidth(), 100);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
