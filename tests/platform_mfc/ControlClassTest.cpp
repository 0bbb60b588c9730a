#include "MfcTestSupport.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

// An owner-drawn button that draws itself and lets its parent see its clicks too, as the
// skin button does; it relays its mouse messages to its own tip.
class CDrawnButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        g_events.push_back("draw " + std::to_string(lpDrawItemStruct->itemState));
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_tip.GetSafeHwnd())
            m_tip.RelayEvent(pMsg);
        return CButton::PreTranslateMessage(pMsg);
    }
    CToolTipCtrl m_tip;

protected:
    afx_msg BOOL OnReflectedClick()
    {
        g_events.push_back("button clicked");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDrawnButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CHolder : public CWnd {
protected:
    afx_msg void OnClicked() { g_events.push_back("parent clicked"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHolder, CWnd)
    ON_BN_CLICKED(7, OnClicked)
END_MESSAGE_MAP()

class ControlClassTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        g_events.clear();
        DesktopDriver::MoveTo(POINT { 1270, 790 });
        PlatformClock::Advance(1000);
        ASSERT_TRUE(holder.CreateEx(0, nullptr, "holder", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
        theApp.m_pMainWnd = &holder;
        pump.Pump();
    }
    void TearDown() override
    {
        holder.DestroyWindow();
        MfcTest::TearDown();
    }
    CHolder holder;
};

TEST_F(ControlClassTest, AnOwnerDrawnButtonDrawsItselfAndItsParentSeesTheClickAfterIt)
{
    CDrawnButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &holder, 7));
    button.UpdateWindow();
    EXPECT_EQ(g_events, (std::vector<std::string> { "draw 0" }));
    g_events.clear();
    CRect r;
    button.GetWindowRect(&r);
    DesktopDriver::Press(r.CenterPoint());
    pump.Pump();
    // Pressed, with the focus.
    EXPECT_EQ(g_events.back(), "draw " + std::to_string(ODS_SELECTED | ODS_FOCUS));
    DesktopDriver::Release(r.CenterPoint());
    pump.Pump();
    std::vector<std::string> clicks;
    for (const std::string& event : g_events) {
        if (event.find("clicked") != std::string::npos)
            clicks.push_back(event);
    }
    EXPECT_EQ(clicks, (std::vector<std::string> { "button clicked", "parent clicked" }));
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
}

TEST_F(ControlClassTest, AControlsTipShowsFromItsRelayedMoves)
{
    CDrawnButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &holder, 7));
    ASSERT_TRUE(button.m_tip.Create(&button, 0));
    button.m_tip.Activate(FALSE);
    button.m_tip.SetMaxTipWidth(400);
    CRect client;
    button.GetClientRect(&client);
    ASSERT_TRUE(button.m_tip.AddTool(&button, "微笑", &client, 1));
    EXPECT_EQ(button.m_tip.GetToolCount(), 1);
    button.m_tip.UpdateTipText("大笑", &button, 1);
    button.m_tip.Activate(TRUE);
    CRect r;
    button.GetWindowRect(&r);
    DesktopDriver::MoveTo(r.CenterPoint());
    pump.Pump();
    pump.Advance(GetDoubleClickTime());
    ASSERT_TRUE(button.m_tip.IsWindowVisible());
    char text[16] = "";
    TOOLINFOA tool { sizeof(TOOLINFOA), 0, button.GetSafeHwnd(), 1, { 0, 0, 0, 0 }, nullptr, text, 0 };
    button.m_tip.SendMessage(TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "大笑");
    DesktopDriver::Click(r.CenterPoint());
    pump.Pump();
    EXPECT_FALSE(button.m_tip.IsWindowVisible());
}

TEST_F(ControlClassTest, TheWrappersSpeakToTheirControls)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 10, 150, 210), &holder, 1));
    int index = combo.AddString("5000");
    combo.SetItemData(index, 5000);
    combo.InsertString(0, "100");
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetItemData(1), 5000u);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "100");
    EXPECT_EQ(combo.SetItemHeight(0, 16), 0);
    EXPECT_EQ(combo.GetItemHeight(0), 16);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    combo.GetWindowText(text);
    EXPECT_EQ(text, "5000");
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    EXPECT_EQ(dropped.Height(), 200);

    CEdit display;
    ASSERT_TRUE(display.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(10, 40, 210, 100), &holder, 2));
    CRect rect;
    display.GetRect(&rect);
    rect.OffsetRect(0, 10);
    display.SetRect(&rect);
    CRect moved;
    display.GetRect(&moved);
    EXPECT_EQ(moved, rect);
    display.SetReadOnly(FALSE);
    EXPECT_FALSE(display.GetStyle() & ES_READONLY);
    display.SetWindowText("一二三");
    display.SetSel(0, -1);
    display.Clear();
    EXPECT_EQ(display.GetWindowTextLength(), 0);

    CStatic picture;
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, CRect(10, 110, 110, 170), &holder));
    HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), bitmap);
    CRect size;
    picture.GetWindowRect(&size);
    // A centred image leaves the static as large as it was made.
    EXPECT_EQ(size.Size(), CSize(100, 60));
    picture.DestroyWindow();
    DeleteObject(bitmap);
}

// Each level of a menu draws and measures its own owner-drawn items.
class CLevelMenu : public CMenu {
public:
    explicit CLevelMenu(std::string name) : m_name(std::move(name)) { }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override
    {
        g_events.push_back(m_name + " measure " + std::to_string(lpMeasureItemStruct->itemID));
        lpMeasureItemStruct->itemWidth = 100;
        lpMeasureItemStruct->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        g_events.push_back(m_name + " draw " + std::to_string(lpDrawItemStruct->itemID));
    }

private:
    std::string m_name;
};

class CMenuOwner : public CWnd {
public:
    std::deque<std::function<void()>> steps;

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM)
    {
        if (wParam == MSGF_MENU && !steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

TEST_F(ControlClassTest, OwnerDrawnMenuItemsReachTheObjectOfTheirLevel)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    owner.SetFocus();
    CLevelMenu root("root");
    auto* sub = new CLevelMenu("sub");
    ASSERT_TRUE(root.CreatePopupMenu());
    ASSERT_TRUE(sub->CreatePopupMenu());
    sub->AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(21)));
    root.AppendMenu(MF_OWNERDRAW, 1900, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1900)));
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), "more");
    EXPECT_EQ(CMenu::FromHandle(root.GetSafeHmenu()), &root);
    EXPECT_EQ(root.GetSubMenu(1), sub);
    owner.steps.push_back([] {
        DesktopDriver::PressKey(VK_UP);
        DesktopDriver::PressKey(VK_RIGHT);
    });
    owner.steps.push_back([] {
        DesktopDriver::PressKey(VK_DOWN);
        DesktopDriver::PressKey(VK_RETURN);
    });
    EXPECT_EQ(root.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, 50, 50, &owner), 21);
    ASSERT_GE(g_events.size(), 4u);
    EXPECT_EQ(g_events[0], "root measure 1900");
    EXPECT_EQ(g_events[1], "root draw 1900");
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "sub measure 21"), g_events.end());
    EXPECT_LT(std::find(g_events.begin(), g_events.end(), "sub measure 21"),
        std::find(g_events.begin(), g_events.end(), "sub draw 21"));
    // A menu object takes its menu, and the submenus in it, with it.
    HMENU subMenu = sub->Detach();
    delete sub;
    root.DestroyMenu();
    EXPECT_FALSE(IsMenu(subMenu));
    owner.DestroyWindow();
}

TEST_F(ControlClassTest, TheSystemMenuAndTheMenuHookThroughTheWrapper)
{
    CMenu* system = holder.GetSystemMenu(FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->GetMenuState(SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(130));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    CString text;
    popup->GetMenuString(1901, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "详细信息");
    vinq::user::SetTrackPopupMenuHook([](HMENU shown, UINT, int, int, HWND) { return GetMenuItemID(shown, 0); });
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &holder), 1900);
    vinq::user::SetTrackPopupMenuHook(nullptr);
}

} // namespace
