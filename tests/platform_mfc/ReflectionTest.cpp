/*
 * Checks that messages a parent window gets about a child control come back to the control's own
 * message map before the parent's is tried. The fixture builds a popup parent with one reflecting
 * control; a test sends the parent a message or repaints the control, and the handlers on both
 * sides append to one shared log. The log shows who handled a message and in what order, so it has
 * to be empty when a test begins.
 */
#include "MfcTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/WindowFrame.h"

#include <string>
#include <vector>

using vinq::display::Surface;

namespace {

// The values controls see their parent's messages under (WM_APP + 15385 and + 15633 are the
// reflected colour and command messages).
static_assert(WM_REFLECT_BASE + WM_CTLCOLOR == WM_APP + 15385);
static_assert(WM_REFLECT_BASE + WM_COMMAND == WM_APP + 15633);
// These sums put WM_REFLECT_BASE at 0xBC00: WM_NOTIFY is 0x4E and WM_DRAWITEM is 0x2B.
static_assert(WM_REFLECT_BASE + WM_NOTIFY == 0xBC4E);
static_assert(WM_REFLECT_BASE + WM_DRAWITEM == 0xBC2B);

std::vector<std::string> g_log;

const int kControlId = 100;
const COLORREF kControlBrush = RGB(0, 128, 64);
const COLORREF kControlText = RGB(250, 200, 10);

// A control that takes its own notifications back from its parent.
class CReflectingControl : public CWnd {
public:
    // Result of the reflected click handler: TRUE ends the routing at the control, FALSE lets the
    // parent's map have the click too.
    BOOL m_eatClick { FALSE };
    CBrush m_brush { kControlBrush };

protected:
    afx_msg BOOL OnReflectedClick()
    {
        g_log.push_back("control click");
        return m_eatClick;
    }
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        g_log.push_back("control colour " + std::to_string(nCtlColor));
        // The colour is set on the device context the control is painting with, so it is still
        // there when OnPaint reads it back. The returned brush stays owned by m_brush, and the
        // caller must not delete it.
        pDC->SetTextColor(kControlText);
        return m_brush;
    }
    // An ON_NOTIFY_REFLECT handler returns nothing that could pass the notification on, so an
    // entry here keeps it from the parent; the 77 becomes the answer of the SendMessage to the
    // parent.
    afx_msg void OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        g_log.push_back("control notify " + std::to_string(static_cast<int>(pNMHDR->code)));
        *pResult = 77;
    }
    afx_msg LRESULT OnReflectedDrawItem(WPARAM, LPARAM lParam)
    {
        auto* draw = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        g_log.push_back("control draw " + std::to_string(draw->CtlID));
        return TRUE;
    }
    // Paints as a static control does: asks its parent for the colours, then uses them.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        // The parent reflects this back as a call of CtlColor on the same device context, so it
        // has to come before the fills that use the brush and the text colour.
        auto brush = reinterpret_cast<HBRUSH>(GetParent()->SendMessage(
            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
        CRect client;
        GetClientRect(&client);
        dc.FillRect(&client, CBrush::FromHandle(brush));
        // A 4 by 4 corner in the text colour lets a test read that colour from a pixel without
        // drawing text.
        dc.FillSolidRect(0, 0, 4, 4, dc.GetTextColor());
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedNotify)
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflectedDrawItem)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
protected:
    afx_msg void OnClicked() { g_log.push_back("parent click"); }
    afx_msg void OnClickNotify(NMHDR*, LRESULT* pResult)
    {
        g_log.push_back("parent notify");
        *pResult = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(kControlId, OnClicked)
    ON_NOTIFY(NM_CLICK, kControlId, OnClickNotify)
END_MESSAGE_MAP()

class ReflectionTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        g_log.clear();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 50, 60, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(control.Create(nullptr, "", WS_VISIBLE, CRect(20, 10, 60, 40), &parent, kControlId));
        pump.Pump();
        // The control is visible and its first paint logs a colour request; without this second
        // clear that entry would lead the log of a test.
        g_log.clear();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        MfcTest::TearDown();
    }
    LRESULT Click() const
    {
        return parent.SendMessage(
            WM_COMMAND, MAKEWPARAM(kControlId, BN_CLICKED), reinterpret_cast<LPARAM>(control.m_hWnd));
    }
    CParentWnd parent;
    CReflectingControl control;
};

TEST_F(ReflectionTest, AClickGoesToTheControlFirstAndToTheParentUnlessTheControlTakesIt)
{
    control.m_eatClick = FALSE;
    EXPECT_EQ(Click(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string> { "control click", "parent click" }));
    g_log.clear();
    control.m_eatClick = TRUE;
    Click();
    EXPECT_EQ(g_log, (std::vector<std::string> { "control click" }));
    // A menu command (no control) goes to the parent's map alone.
    g_log.clear();
    // BN_CLICKED is 0 as well, so only the zero lParam tells this command from a click.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kControlId, 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "parent click" }));
}

TEST_F(ReflectionTest, ANotificationIsTheControlsWhenItHandlesIt)
{
    NMHDR header { control.m_hWnd, kControlId, NM_CLICK };
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(g_log, (std::vector<std::string> { "control notify -2" }));
    // From a window without an object of its own the parent's map answers.
    g_log.clear();
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "", 0, CRect(0, 0, 5, 5), &parent, kControlId + 1));
    // Detach takes the handle out of the object map but leaves the window alive, so it must be
    // destroyed by hand below.
    HWND plainHwnd = plain.Detach();
    // The header gives kControlId although the window was made with 101, so the parent's entry for
    // 100 still matches.
    NMHDR other { plainHwnd, kControlId, NM_CLICK };
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&other)), 5);
    EXPECT_EQ(g_log, (std::vector<std::string> { "parent notify" }));
    DestroyWindow(plainHwnd);
}

TEST_F(ReflectionTest, TheControlPaintsWithTheBrushAndTextColourItAnsweredItsParent)
{
    control.Invalidate();
    control.UpdateWindow();
    EXPECT_EQ(g_log, (std::vector<std::string> { "control colour " + std::to_string(CTLCOLOR_STATIC) }));
    Surface screen = Desktop::Get().Snapshot();
    POINT origin { 0, 0 };
    ClientToScreen(control.m_hWnd, &origin);
    auto at = [&](int x, int y) { return screen.Row(origin.y + y)[origin.x + x] & 0xFFFFFFu; };
    // A COLORREF keeps red in its low byte, so RGB(0, 128, 64), which is 0x408000, becomes
    // 0x008040 to match the order of the screen's pixels.
    auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
    EXPECT_EQ(at(20, 20), rgb(kControlBrush));
    EXPECT_EQ(at(1, 1), rgb(kControlText));
}

TEST_F(ReflectionTest, OwnerDrawingReachesTheControlThatIsDrawn)
{
    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = kControlId;
    draw.hwndItem = control.m_hWnd;
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, kControlId, reinterpret_cast<LPARAM>(&draw)), TRUE);
    EXPECT_EQ(g_log, (std::vector<std::string> { "control draw 100" }));
}

} // namespace
