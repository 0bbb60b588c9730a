/*
 * Checks the gradient fill as lists of colour and thickness and as pixels, then the popup windows
 * that rise, hold and sink, and finally the look-on request built on them. The window tests run on
 * a manual clock: nothing moves until the pump is advanced, here in 20 ms steps, so heights and
 * hook counts can be stated exactly. The popups share an open count and one-shot hooks across
 * tests, so the fixture rearms the hooks first and lets leftover windows sink at the end. The
 * look-on tests add a main window, a seated looker and a window that records the posted answer.
 */
#include "framework/GameMessages.h"
#include "framework/GradientFill.h"
#include "framework/LookOnRequestDlg.h"
#include "framework/NotifyWnd.h"
#include "tests/framework/Screenshot.h"
#include "tests/framework/TestGameApp.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

using Bands = CGradientFill::BandList;

// The number of bands is the smaller of the length and the largest channel difference. Over 100
// pixels a difference of 200 gives 100 bands, each 2 darker or lighter than its neighbour, ending
// at 198; over 400 pixels it gives 200 bands of 2 pixels, ending at 199.
TEST(GradientFill, StepsFollowTheLargestChannelDifferenceAndTheLength)
{
    CGradientFill fill;
    Bands bands;
    fill.MakeTwoColourBands(bands, RGB(0, 0, 0), RGB(0, 0, 200), 100, 0, 100, INT_MAX);
    ASSERT_EQ(bands.size(), 100u);
    for (const auto& band : bands)
        EXPECT_EQ(band.second, 1);
    EXPECT_EQ(bands[0].first, RGB(0, 0, 0));
    EXPECT_EQ(bands[99].first, RGB(0, 0, 198));
    bands.clear();
    fill.MakeTwoColourBands(bands, RGB(0, 0, 0), RGB(0, 0, 200), 400, 0, 400, INT_MAX);
    ASSERT_EQ(bands.size(), 200u);
    for (const auto& band : bands)
        EXPECT_EQ(band.second, 2);
    EXPECT_EQ(bands.back().first, RGB(0, 0, 199)) << "one step short of the second colour";
    bands.clear();
    // With equal colours the difference is zero, and the result must be one band over the whole
    // length, not an empty list.
    fill.MakeTwoColourBands(bands, RGB(9, 9, 9), RGB(9, 9, 9), 50, 0, 50, INT_MAX);
    EXPECT_EQ(bands, (Bands { { RGB(9, 9, 9), 50 } }));
    // A part of the length is clipped to it.
    bands.clear();
    // Bands are 2 pixels thick here. The part from 3 to 8 cuts the band at 2 to 4 down to one
    // pixel, then takes those at 4 to 6 and 6 to 8 whole: 1 + 2 + 2 = 5 pixels.
    fill.MakeTwoColourBands(bands, RGB(0, 0, 0), RGB(0, 0, 200), 400, 3, 8, INT_MAX);
    EXPECT_EQ(bands, (Bands { { RGB(0, 0, 1), 1 }, { RGB(0, 0, 2), 2 }, { RGB(0, 0, 3), 2 } }));
}

TEST(GradientFill, PegsShareTheLengthAndAPhaseRotatesTheBands)
{
    CGradientFill fill;
    fill.SetPegs(3, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 4));
    Bands bands;
    // Three pegs split 8 pixels into two halves of 4. The first runs between equal colours and is
    // one band; the second climbs from 0 towards 4 in single pixels. The two black bands that meet
    // in the middle are not merged.
    fill.MakeBands(bands, 8, 0, 8, INT_MAX);
    EXPECT_EQ(bands, (Bands { { RGB(0, 0, 0), 4 }, { RGB(0, 0, 0), 1 }, { RGB(0, 0, 1), 1 }, { RGB(0, 0, 2), 1 },
                         { RGB(0, 0, 3), 1 } }));
    Bands shifted;
    // A phase of 2 brings the last two pixels to the front and moves the rest along.
    fill.MakeShiftedBands(shifted, 2, 8, 0, 8, INT_MAX);
    EXPECT_EQ(shifted, (Bands { { RGB(0, 0, 2), 1 }, { RGB(0, 0, 3), 1 }, { RGB(0, 0, 0), 4 }, { RGB(0, 0, 0), 1 },
                           { RGB(0, 0, 1), 1 } }));
    Bands negative;
    // Phases wrap round the length: -6 and 2 differ by 8, so both give the same bands.
    fill.MakeShiftedBands(negative, -6, 8, 0, 8, INT_MAX);
    EXPECT_EQ(negative, shifted);
    fill.SetPegs(1, RGB(5, 5, 5));
    Bands single;
    // A single peg has nothing to blend or rotate, so the phase of 3 drops out and the part from 2
    // to 7 is one band of 5.
    fill.MakeShiftedBands(single, 3, 10, 2, 7, INT_MAX);
    EXPECT_EQ(single, (Bands { { RGB(5, 5, 5), 5 } }));
}

TEST(GradientFill, ShallowDisplaysGetTheFirstColour)
{
    EXPECT_TRUE(CGradientFill::FillsFirstColourOnly(4, false));
    EXPECT_TRUE(CGradientFill::FillsFirstColourOnly(1, false));
    EXPECT_FALSE(CGradientFill::FillsFirstColourOnly(8, false));
    EXPECT_FALSE(CGradientFill::FillsFirstColourOnly(4, true));
    EXPECT_FALSE(CGradientFill::FillsFirstColourOnly(32, false));
}

TEST(GradientFill, FillsTopToBottomOnADeviceContext)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen context, because a new memory context holds a monochrome bitmap and
    // would yield one without colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 10, 100);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    CGradientFill fill;
    fill.SetDirection(2);
    fill.SetPegs(2, RGB(0, 0, 0), RGB(0, 0, 200));
    // 100 rows over a difference of 200 rise by 2 a row, so row 50 is 100 and row 99 is 198,
    // whatever the column.
    fill.Fill(CDC::FromHandle(dc), 0, 0, 10, 100, 0, -1, 0);
    EXPECT_EQ(::GetPixel(dc, 5, 0), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 5, 50), RGB(0, 0, 100));
    EXPECT_EQ(::GetPixel(dc, 9, 99), RGB(0, 0, 198));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

// A notification window that counts its hooks.
class CCountingNotifyWnd : public CNotifyWnd {
public:
    // Kept outside the window because the tests read the counts after the window has gone.
    struct Counts {
        int sinkTwoThirds { 0 }, riseHalf { 0 }, riseDone { 0 }, sinkHalf { 0 };
    };
    explicit CCountingNotifyWnd(Counts* counts) : m_counts(counts) { }
    void OnSinkTwoThirds() override { ++m_counts->sinkTwoThirds; }
    void OnRiseHalf() override { ++m_counts->riseHalf; }
    void OnRiseDone() override { ++m_counts->riseDone; }
    void OnSinkHalf() override { ++m_counts->sinkHalf; }

private:
    Counts* m_counts;
};

class NotifyWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock has to be in place before a window is created, so that its timers run
        // on it.
        MessagePump::UseManualClock();
        CNotifyWnd::RearmOneShotHooks();
    }
    void TearDown() override
    {
        // Forty seconds outlast the thirty-second hold of a look-on popup with its rise and
        // sinking, so windows a test left open are finished before the real clock returns.
        pump.AdvanceInSteps(40000, 20);
        PlatformClock::UseReal();
    }
    // The visible height of the window while it lives.
    static int Visible(HWND hwnd)
    {
        // Starts zeroed, so a handle that is no longer a window gives a height of 0.
        RECT r {};
        ::GetWindowRect(hwnd, &r);
        return r.bottom - r.top;
    }
    MessagePump pump;
};

TEST_F(NotifyWndTest, RisesInStepsHoldsAndSinksAway)
{
    CCountingNotifyWnd::Counts counts;
    auto* wnd = new CCountingNotifyWnd(&counts);
    wnd->SetSize(100, 80);
    wnd->SetStartColour(RGB(0, 128, 128));
    wnd->SetHoldSeconds(2);
    ASSERT_TRUE(wnd->Create(IDD_LOOKON_REQUEST, nullptr));
    HWND hwnd = wnd->GetSafeHwnd();
    const int base = wnd->GetBase();
    EXPECT_EQ(CNotifyWnd::GetOpenCount(), 1);
    // The rise takes 5 pixels every 20 ms, so eight steps show 40 of the 80.
    pump.AdvanceInSteps(20 * 8, 20);
    EXPECT_EQ(Visible(hwnd), 40);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    pump.AdvanceInSteps(20 * 20, 20);
    // The step that would reach 80 is not drawn.
    EXPECT_EQ(Visible(hwnd), 75);
    RECT r {};
    ::GetWindowRect(hwnd, &r);
    // The bottom edge stays on the base line; the window grows upwards from it.
    EXPECT_EQ(r.bottom, base);
    EXPECT_EQ(counts.riseDone, 1);
    EXPECT_EQ(counts.riseHalf, 1);
    // The rise ended at its sixteenth step; the hold runs two seconds from there.
    pump.AdvanceInSteps(1500, 20);
    EXPECT_EQ(Visible(hwnd), 75) << "holding";
    // IsRising stays true through the hold and turns false when the sinking starts. The rise ended
    // at 320 ms, so the hold lasts until about 2320: 2060 ms have passed here, and 2460 after the
    // next advance.
    EXPECT_TRUE(wnd->IsRising());
    pump.AdvanceInSteps(400, 20);
    EXPECT_FALSE(wnd->IsRising());
    EXPECT_LT(Visible(hwnd), 75);
    pump.AdvanceInSteps(20 * 16, 20);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(CNotifyWnd::GetOpenCount(), 0);
    EXPECT_EQ(counts.sinkTwoThirds, 1);
    EXPECT_EQ(counts.sinkHalf, 1);

    // The one-shot hooks do not run for a second window.
    CCountingNotifyWnd::Counts second;
    auto* again = new CCountingNotifyWnd(&second);
    again->SetSize(100, 80);
    again->SetHoldSeconds(0);
    ASSERT_TRUE(again->Create(IDD_LOOKON_REQUEST, nullptr));
    pump.AdvanceInSteps(3000, 20);
    EXPECT_EQ(second.riseDone, 1);
    EXPECT_EQ(second.riseHalf + second.sinkHalf + second.sinkTwoThirds, 0);
}

TEST_F(NotifyWndTest, OpenWindowsStandTenPixelsApart)
{
    auto* first = new CNotifyWnd;
    first->SetStartColour(RGB(0, 128, 128));
    ASSERT_TRUE(first->Create(IDD_LOOKON_REQUEST, nullptr));
    auto* second = new CNotifyWnd;
    ASSERT_TRUE(second->Create(IDD_LOOKON_REQUEST, nullptr));
    const int firstLeft = first->GetCurrentRect().left;
    // Each further window is placed 10 pixels to the left of the one before; once none is open,
    // the next starts from the first position again.
    EXPECT_EQ(second->GetCurrentRect().left, firstLeft - 10);
    first->StartSinking();
    second->StartSinking();
    pump.AdvanceInSteps(1000, 20);
    EXPECT_EQ(CNotifyWnd::GetOpenCount(), 0);
    auto* third = new CNotifyWnd;
    ASSERT_TRUE(third->Create(IDD_LOOKON_REQUEST, nullptr));
    EXPECT_EQ(third->GetCurrentRect().left, firstLeft);
    third->StartSinking();
}

class LookOnPopupTest : public NotifyWndTest {
protected:
    void SetUp() override
    {
        NotifyWndTest::SetUp();
        // The popup asks the program's application object for the looker.
        theApp.m_seats[2].nUserId = 300;
        std::strcpy(theApp.m_seats[2].szName, "看牌人");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, 100, 50, 800, 600, nullptr, nullptr));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        // The base runs first, so a popup still open sinks while the main window and the
        // application are there.
        NotifyWndTest::TearDown();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        pump.Pump();
        // theApp outlives the fixture, so the seat is cleared to keep the looker out of later
        // tests.
        theApp.m_seats[2] = PlayerRecord {};
    }
    CStateGameApp app;
    CWnd main;
    RecordingWindow answers;
};

TEST_F(LookOnPopupTest, RisesAtTheMainWindowsBottomRightAndPostsTheAnswer)
{
    CLookOnRequestDlg* popup = ShowLookOnRequestPopup(answers.Hwnd(), 300);
    ASSERT_NE(popup, nullptr);
    HWND hwnd = popup->GetSafeHwnd();
    // The main window spans 100 to 900 across and 50 to 650 down. A popup 160 wide with a margin
    // of 10 starts at 730, and its base line is at 640.
    EXPECT_EQ(popup->GetCurrentRect().left, 900 - 160 - 10);
    EXPECT_EQ(popup->GetBase(), 650 - 10);
    pump.AdvanceInSteps(20 * 8, 20);
    vinq::display::Desktop::Get().Compose();
    SaveFrameworkScreenshot("lookon-half.png");
    pump.AdvanceInSteps(20 * 10, 20);
    vinq::display::Desktop::Get().Compose();
    SaveFrameworkScreenshot("lookon-risen.png");
    char name[32] = "";
    ::GetDlgItemText(hwnd, IDC_LOOKON_NAME, name, sizeof name);
    EXPECT_STREQ(name, "看牌人");
    ASSERT_NE(::SendDlgItemMessage(hwnd, IDC_LOOKON_PORTRAIT, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);

    // Read after the rise, when the button has reached its final place on the screen. The same
    // point serves for the second click.
    RECT agree {};
    ::GetWindowRect(::GetDlgItem(hwnd, IDC_LOOKON_AGREE), &agree);
    DesktopDriver::MoveTo(POINT { agree.left + 4, agree.top + 4 });
    pump.Pump();
    DesktopDriver::Click(POINT { agree.left + 4, agree.top + 4 });
    pump.Pump();
    auto posted = answers.Messages({ WM_LOOKON_ANSWER });
    ASSERT_EQ(posted.size(), 1u);
    // wParam carries the looker's user id and lParam is 1 for the agree button.
    EXPECT_EQ(posted[0].wParam, 300u);
    EXPECT_EQ(posted[0].lParam, 1);
    pump.AdvanceInSteps(20 * 4, 20);
    vinq::display::Desktop::Get().Compose();
    SaveFrameworkScreenshot("lookon-sinking.png");
    // A second click while it sinks answers nothing more.
    DesktopDriver::Click(POINT { agree.left + 4, agree.top + 4 });
    pump.Pump();
    EXPECT_EQ(answers.Messages({ WM_LOOKON_ANSWER }).size(), 1u);
    pump.AdvanceInSteps(1000, 20);
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(LookOnPopupTest, WithoutAClickItSinksAfterThirtySecondsAndPostsNothing)
{
    CLookOnRequestDlg* popup = ShowLookOnRequestPopup(answers.Hwnd(), 300);
    ASSERT_NE(popup, nullptr);
    HWND hwnd = popup->GetSafeHwnd();
    // At 29 seconds the hold is still running; the 3 seconds after it cover the end of the hold
    // and the sinking. A receiver of the answer must cope with none arriving.
    pump.AdvanceInSteps(29000, 20);
    EXPECT_TRUE(::IsWindow(hwnd));
    pump.AdvanceInSteps(3000, 20);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(answers.Messages({ WM_LOOKON_ANSWER }).empty());
}

} // namespace
