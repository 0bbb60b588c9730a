#include "MfcTestSupport.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_steps;

// The chat pane's form: Enter in the input is command 1, the face button is command 2.
class CChatForm : public CFormView {
    DECLARE_DYNCREATE(CChatForm)
public:
    CChatForm() : CFormView(147) { }
    void OnInitialUpdate() override
    {
        CFormView::OnInitialUpdate();
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        g_steps.push_back("initial update");
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1, m_input); }

    CComboBox m_input;

protected:
    afx_msg void OnSend() { g_steps.push_back("send"); }
    afx_msg void OnFace() { g_steps.push_back("face"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChatForm, CFormView)
BEGIN_MESSAGE_MAP(CChatForm, CFormView)
    ON_COMMAND(1, OnSend)
    ON_COMMAND(2, OnFace)
END_MESSAGE_MAP()

// The game's frame: the dialog bar over the pane, its buttons' commands the frame's.
class CBarFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBarFrame)
public:
    CDialogBar m_wndBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        return m_wndBar.Create(this, 141, CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, 141) ? 0 : -1;
    }
    afx_msg void OnRules() { g_steps.push_back("frame 1001"); }
    afx_msg void OnClose1004() { g_steps.push_back("frame 1004"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(1001, OnRules)
    ON_COMMAND(1004, OnClose1004)
END_MESSAGE_MAP()

class FormViewTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        g_steps.clear();
        DesktopDriver::MoveTo(POINT { 1270, 790 });
        PlatformClock::Advance(1000);
        frame = new CBarFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CChatForm);
        ASSERT_TRUE(frame->LoadFrame(160, WS_OVERLAPPEDWINDOW, nullptr, &context));
        theApp.m_pMainWnd = frame;
        frame->InitialUpdateFrame(nullptr, TRUE);
        pump.Pump();
        form = dynamic_cast<CChatForm*>(frame->GetActiveView());
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        MfcTest::TearDown();
    }
    static CRect ScreenRect(CWnd* wnd)
    {
        CRect r;
        wnd->GetWindowRect(&r);
        return r;
    }

    CBarFrame* frame { nullptr };
    CChatForm* form { nullptr };
};

TEST_F(FormViewTest, AFormIsABorderlessChildDialogMadeByRunTimeClass)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetParent(), frame);
    EXPECT_EQ(form->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    char className[16];
    GetClassName(form->GetSafeHwnd(), className, sizeof className);
    EXPECT_STREQ(className, "#32770");
    EXPECT_FALSE(form->GetStyle() & (WS_CAPTION | WS_DLGFRAME));
    EXPECT_EQ(g_steps, (std::vector<std::string> { "initial update" }));
    EXPECT_EQ(CWnd::FromHandlePermanent(form->GetDlgItem(1)->GetSafeHwnd()), &form->m_input);
    EXPECT_EQ(form->GetTotalSize(), CSize(0, 0));
}

TEST_F(FormViewTest, TheDialogBarStandsAtTheTopAsTallAsItsTemplate)
{
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    CRect bar = ScreenRect(&frame->m_wndBar);
    CRect pane = ScreenRect(form);
    EXPECT_EQ(bar.top, client.top);
    EXPECT_EQ(bar.Height(), 30);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_EQ(pane.top, bar.bottom);
    EXPECT_EQ(pane.bottom, client.bottom);
    EXPECT_EQ(frame->m_wndBar.GetDlgCtrlID(), 141);
}

TEST_F(FormViewTest, TheBarsCommandsReachTheFrameAndItsTipsComeFromTheStrings)
{
    CWnd* rules = frame->m_wndBar.GetDlgItem(1001);
    ASSERT_NE(rules, nullptr);
    DesktopDriver::Click(CRect(ScreenRect(rules)).CenterPoint());
    pump.Pump();
    PlatformClock::Advance(1000);
    frame->m_wndBar.SendMessage(WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED),
        reinterpret_cast<LPARAM>(frame->m_wndBar.GetDlgItem(1004)->GetSafeHwnd()));
    EXPECT_EQ(g_steps, (std::vector<std::string> { "initial update", "frame 1001", "frame 1004" }));
    HWND tip = FindWindow(TOOLTIPS_CLASS, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // Resting on a button with a tip shows it.
    DesktopDriver::MoveTo(CRect(ScreenRect(frame->m_wndBar.GetDlgItem(1002))).CenterPoint());
    pump.Pump();
    pump.Advance(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(FormViewTest, TheFormsKeysGoToItsDialogManager)
{
    ASSERT_NE(form, nullptr);
    form->m_input.SetFocus();
    DesktopDriver::Type("hi");
    DesktopDriver::PressKey(VK_RETURN);
    pump.Pump();
    // Esc is IDCANCEL, which is the face button's id here.
    DesktopDriver::PressKey(VK_ESCAPE);
    pump.Pump();
    EXPECT_EQ(g_steps, (std::vector<std::string> { "initial update", "send", "face" }));
    CString text;
    form->m_input.GetWindowText(text);
    EXPECT_EQ(text, "hi");
    // Tab moves on within the form: from the input to the face button.
    DesktopDriver::PressKey(VK_TAB);
    pump.Pump();
    EXPECT_EQ(::GetFocus(), form->GetDlgItem(2)->GetSafeHwnd());
}

} // namespace
