/*
 * Drives a table pane inside a real frame and checks its stored size, its place in a splitter,
 * hiding, the cursor, the requests its room allows, the idle kick and the wait texts. The fixture
 * links frame and table to a scripted application, so a call on the table can be followed to the
 * codes the connection recorded, the results the application kept or the boxes a hook caught.
 * Reading the sent codes also empties the record, so a second read shows what was sent since the
 * first.
 */
#include "framework/GameDocView.h"
#include "framework/GameRequests.h"
#include "tests/framework/PaneTestSupport.h"

#include "platform/mfc/SplitterWnd.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/support/RecordingSkinLibrary.h"

#include <gtest/gtest.h>

using vinq::user::MessagePump;
using namespace vinq::framework;

namespace {

// The skin library, told of a hidden pane while the pane could still be seen or not.
class CPaneSkinLibrary : public RecordingSkinLibrary {
public:
    void PaneHidden(HWND hPane) override
    {
        // Visibility is read before the base class records the call. IsWindowVisible also needs
        // visible parents, so a true entry means the pane was still shown when the library heard
        // of it.
        visibleWhenHidden.push_back(::IsWindowVisible(hPane) != FALSE);
        RecordingSkinLibrary::PaneHidden(hPane);
    }
    std::vector<bool> visibleWhenHidden;
};

class PaneBasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        frame = new CHookFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        app.m_pMainWnd = frame;
        table = new CAppTableView(app);
        ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), frame, 2));
        frame->m_pTable = table;
        pump.Pump();
    }
    void TearDown() override
    {
        vinq::user::SetMessageBoxHook(nullptr);
        // The application lets go of the frame first, so it is not left with a dangling main
        // window. DestroyWindow is the one release of frame and table here; neither is deleted.
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    void Room(int nConfig) { app.m_room.nConfig = nConfig; }
    std::vector<int> SentCodes() { return app.TakeSentCodes(); }

    // Members are built in this order and destroyed in reverse, so the scratch install exists
    // before the application and outlives it.
    ScratchInstall install;
    CHookTestApp app;
    MessagePump pump;
    CHookFrame* frame { nullptr };
    CAppTableView* table { nullptr };
};

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    // A bitmap can be selected into one device context at a time, so the caller must have
    // deselected it. The old bitmap goes back before the context is deleted.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    COLORREF color = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return color;
}

SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info {};
    ::GetObject(bitmap, sizeof info, &info);
    return { info.bmWidth, info.bmHeight };
}

TEST_F(PaneBasesTest, ANewSizeWithBothSidesIsStoredAndRebuildsTheScaledBackground)
{
    CBitmap background;
    CClientDC screen(nullptr);
    ASSERT_TRUE(background.CreateCompatibleBitmap(&screen, 4, 4));
    {
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* old = dc.SelectObject(&background);
        dc.FillSolidRect(0, 0, 4, 4, RGB(200, 30, 40));
        dc.SelectObject(old);
    }
    table->SetBackground(background);
    struct Case {
        int cx, cy;
        bool changes;
    };
    // Each row starts from the last accepted size: 320x200 is new, the same size again changes
    // nothing, a zero width or height is ignored, and 160x120 still works afterwards.
    const Case cases[] = {
        { 320, 200, true },
        { 320, 200, false },
        { 0, 200, false },
        { 300, 0, false },
        { 160, 120, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        const int oldWidth = table->GetViewWidth(), oldHeight = table->GetViewHeight();
        HBITMAP before = table->GetScaledBackground();
        ::ValidateRect(table->m_hWnd, nullptr);
        // The window was validated just before, so an update region found afterwards comes from
        // this message.
        table->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx, c.cy));
        RECT dirty {};
        const bool invalidated = ::GetUpdateRect(table->m_hWnd, &dirty, FALSE) != FALSE;
        EXPECT_EQ(invalidated, c.changes);
        if (!c.changes) {
            EXPECT_EQ(table->GetViewWidth(), oldWidth);
            EXPECT_EQ(table->GetViewHeight(), oldHeight);
            EXPECT_EQ(table->GetScaledBackground(), before);
            continue;
        }
        EXPECT_EQ(table->GetViewWidth(), c.cx);
        EXPECT_EQ(table->GetViewHeight(), c.cy);
        HBITMAP scaled = table->GetScaledBackground();
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(SizeOf(scaled).cx, c.cx);
        EXPECT_EQ(SizeOf(scaled).cy, c.cy);
        // The last pixel, (319, 199) for the first size, lies far outside the 4x4 source, so its
        // colour shows that the bitmap was stretched and not just copied.
        EXPECT_EQ(PixelOf(scaled, c.cx - 1, c.cy - 1), RGB(200, 30, 40));
    }
    // The local CBitmap deletes its handle at the end of the test while the table lives until
    // TearDown, so the table has to drop it first.
    table->SetBackground(nullptr);
}

CRect RectInParent(CWnd* pane)
{
    CRect rect;
    pane->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(pane->m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST_F(PaneBasesTest, APaneSitsOnePixelOutsideItsSplitterCellAndNeverErases)
{
    table->MoveWindow(20, 30, 200, 100);
    EXPECT_EQ(RectInParent(table), CRect(20, 30, 220, 130)) << "no splitter, no border to hide";

    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 1, 1));
    auto* pane = new CAppTableView(app);
    ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &splitter, 3));
    pane->MoveWindow(20, 30, 200, 100);
    // One pixel is added on every side: 20,30 to 220,130 becomes 19,29 to 221,131, so the stored
    // width is 202 rather than 200.
    EXPECT_EQ(RectInParent(pane), CRect(19, 29, 221, 131));
    EXPECT_EQ(pane->GetViewWidth(), 202);

    CClientDC dc(table);
    // This patch must survive WM_ERASEBKGND although the message answers TRUE, which tells Windows
    // that the erasing is done.
    dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
    EXPECT_EQ(table->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc())), TRUE);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(1, 2, 3));
    splitter.DestroyWindow();
}

TEST_F(PaneBasesTest, HidingAPaneTellsTheSkinLibraryFirstAndShowingDoesNot)
{
    CPaneSkinLibrary skins;
    table->ShowPane(TRUE);
    EXPECT_TRUE(skins.calls.empty());
    table->ShowPane(FALSE);
    EXPECT_EQ(skins.calls, std::vector<std::string> { "pane hidden " + RecordingSkinLibrary::Window(table->m_hWnd) });
    EXPECT_EQ(skins.visibleWhenHidden, std::vector<bool> { true });
    EXPECT_FALSE(table->IsWindowVisible());
    table->ShowPane(TRUE);
    EXPECT_TRUE(table->IsWindowVisible());
    EXPECT_EQ(skins.calls.size(), 1u);
}

TEST_F(PaneBasesTest, TheCursorModeChoosesTheCursorAndTheMessageIsHandled)
{
    struct Case {
        int mode;
        LPCSTR cursor;
    };
    const Case cases[] = { { 0, IDC_ARROW }, { 1, IDC_HAND }, { 2, IDC_SIZEALL }, { 3, nullptr } };
    // The I-beam is set before each mode to show what mode 3 does: the message is still answered
    // TRUE, but the cursor stays as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        table->SetCursorMode(c.mode);
        EXPECT_EQ(table->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(table->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor ? c.cursor : IDC_IBEAM));
    }
}

TEST_F(PaneBasesTest, TableMovesAskOnlyInTheirRooms)
{
    struct Case {
        int config;
        std::vector<int> change, request;
    };
    const int random = ROOM_CONFIG_RANDOM_TABLE, change = ROOM_CONFIG_TABLE_CHANGE, request = ROOM_CONFIG_TABLE_REQUEST;
    // ChangeTable needs the random and change bits together without the request bit; either of the
    // two alone sends nothing. With the request bit added, ChangeTable falls silent and
    // RequestTable sends instead.
    const Case cases[] = {
        { random | change, { kRequestChangeTable }, {} },
        { random, {}, {} },
        { change, {}, {} },
        { random | change | request, {}, { kRequestNewTable } },
        { 0, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Room(c.config);
        table->ChangeTable();
        EXPECT_EQ(SentCodes(), c.change);
        table->RequestTable();
        EXPECT_EQ(SentCodes(), c.request);
    }
}

TEST_F(PaneBasesTest, TheIdleKickRunsOnTheFrameOnlyInTableChangeRoomsOnceArmed)
{
    Room(0);
    table->ArmIdleKick();
    // Arming in a room without table changes leaves the limit at 0, and StartIdleKick then starts
    // nothing.
    EXPECT_EQ(table->GetIdleLimit(), 0);
    table->StartIdleKick();
    EXPECT_FALSE(table->IsIdleKickRunning());
    table->StopIdleKick();

    Room(ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE);
    table->StartIdleKick();
    EXPECT_FALSE(table->IsIdleKickRunning()) << "not armed";
    table->ArmIdleKick();
    EXPECT_EQ(table->GetIdleLimit(), 120);
    // A successful table change starts it again.
    table->ChangeTable();
    EXPECT_TRUE(table->IsIdleKickRunning());
    table->StopIdleKick();
    EXPECT_FALSE(table->IsIdleKickRunning());
    // KillTimer returns FALSE when the window has no such timer, so StopIdleKick has already
    // removed it. The TRUE further down proves the restart and takes the timer away again.
    EXPECT_FALSE(::KillTimer(frame->m_hWnd, IDLE_KICK_TIMER)) << "the frame's timer stopped too";

    table->RestartIdleKick();
    EXPECT_TRUE(::KillTimer(frame->m_hWnd, IDLE_KICK_TIMER)) << "timer 1005 runs on the frame";
}

TEST_F(PaneBasesTest, AllowanceRequestsShowTheirWaitTextAndHandTheResultToTheApplication)
{
    CaughtWaitTexts waits(app);
    struct Case {
        std::function<void()> call;
        const char* waitText;
        int code;
        std::string result;
    };
    app.connection.answer = { CScriptedConnection::Outcome::Reply, 10, Ints({ 0, 0, 0, 0, 0, 0, 0, 500 }) };
    // The double space in the expected results is the empty error text between the result flag and
    // the first value. The claimed rows stop before the amount, since the comparison below is by
    // prefix.
    const Case cases[] = {
        { [&] { table->QueryAllowance(3); }, "正在获取低保配置，请稍等......", kRequestAllowanceConfig,
            "config 1  3 124" },
        { [&] { table->ClaimAllowance(4, 1); }, "正在领取低保，请稍等......", kRequestClaimAllowance, "claimed 1  4 1 " },
        { [&] { table->ClaimAllowance2(6, 0); }, "正在领取低保，请稍等......", kRequestClaimAllowanceWithId,
            "claimed 1  6 0 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitText);
        c.call();
        EXPECT_EQ(SentCodes(), std::vector<int> { c.code });
        EXPECT_EQ(waits.Take(), (std::vector<CaughtWaitTexts::Text> { { c.waitText, 0 }, { std::nullopt, 0 } }));
        ASSERT_EQ(app.results.size(), 1u);
        EXPECT_EQ(app.results[0].rfind(c.result, 0), 0u) << app.results[0];
        app.results.clear();
    }
}

TEST_F(PaneBasesTest, AFailedSilverRewardShowsItsTextUnderTheRoomName)
{
    CaughtWaitTexts waits(app);
    std::vector<std::string> boxes;
    // The hook answers OK in place of the box, so the test does not wait for a click.
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
        return IDOK;
    });
    PlatformClock::UseReal();
    // Reply code 10100 is taken as a failure and brings one box; code 10 below is a success and
    // leaves the count at 1.
    app.connection.answer = { CScriptedConnection::Outcome::Reply, 10100 };
    table->ClaimSilverReward(300);
    EXPECT_EQ(SentCodes(), std::vector<int> { kRequestSilverReward });
    EXPECT_EQ(waits.Take(),
        (std::vector<CaughtWaitTexts::Text> { { "正在领取银子奖励，请稍等......", 0 }, { std::nullopt, 0 } }));
    EXPECT_EQ(boxes, std::vector<std::string> { std::string("请求处理失败。|") + kRoomName + "|" + std::to_string(MB_ICONINFORMATION) });

    app.connection.answer = { CScriptedConnection::Outcome::Reply, 10 };
    table->ClaimSilverReward(300);
    EXPECT_EQ(boxes.size(), 1u) << "a reward that came shows nothing";
}

TEST(GameDocView, TheTemplatesDocumentAndViewCarryNothing)
{
    CGameDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(RUNTIME_CLASS(CGameView)->IsDerivedFrom(RUNTIME_CLASS(CView)));
}

} // namespace
