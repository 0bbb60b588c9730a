#include "tests/framework/HallTestSupport.h"

#include "framework/GameMessages.h"
#include "net/HallEnvelope.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using vinq::user::RecordingWindow;

namespace {

// A hall window on the test's thread that keeps what it is sent.
class FakeHall {
public:
    FakeHall()
    {
        m_window.SetHandler([this](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
            if (message != WM_COPYDATA)
                return 0;
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const auto* bytes = static_cast<const BYTE*>(copy->lpData);
            senders.push_back(reinterpret_cast<HWND>(wParam));
            codes.push_back(static_cast<uint32_t>(copy->dwData));
            payloads.emplace_back(bytes, bytes + copy->cbData);
            *handled = true;
            return 1;
        });
    }
    HWND Hwnd() const { return m_window.Hwnd(); }
    const RecordingWindow& Window() const { return m_window; }

    std::vector<HWND> senders;
    std::vector<uint32_t> codes;
    std::vector<std::vector<BYTE>> payloads;

private:
    RecordingWindow m_window;
};

class LinkApp : public HallApp {
public:
    explicit LinkApp(HWND hall)
    {
        m_hHallWnd = hall;
        m_nGameId = 1070900;
        m_nRoomId = 7001;
        m_nUserId = 1001;
        m_nTableNo = 3;
        m_nChairNo = 2;
    }
};

std::vector<int32_t> Ints(const std::vector<BYTE>& bytes, size_t count)
{
    std::vector<int32_t> ints(count);
    std::memcpy(ints.data(), bytes.data(), 4 * count);
    return ints;
}

TEST(HallMessages, TheStateRecordGoesPlainWithCodeFiveOnlyAfterADropDuringAGame)
{
    FakeHall hall;
    LinkApp app(hall.Hwnd());
    app.m_bLookOn = 1;
    app.m_nNewerMajor = 30;
    app.m_nNewerMinor = 1;
    HWND frame = IdToHandle<HWND>(5555);
    app.NotifyHall(frame);
    app.m_bDisconnectedWhilePlaying = 1;
    app.NotifyHall(nullptr);
    EXPECT_EQ(hall.codes, (std::vector<uint32_t> { 2, 5 }));
    EXPECT_EQ(hall.senders, (std::vector<HWND> { frame, nullptr }));
    ASSERT_EQ(hall.payloads[0].size(), 188u);
    EXPECT_EQ(Ints(hall.payloads[0], 9), (std::vector<int32_t> { 5555, 1001, 3, 2, 30, 1, 0, 1070900, 1 }));
    EXPECT_EQ(Ints(hall.payloads[1], 9), (std::vector<int32_t> { 0, 1001, 3, 2, 30, 1, 1, 1070900, 1 }));
    EXPECT_EQ(std::vector<BYTE>(hall.payloads[0].begin() + 36, hall.payloads[0].end()), std::vector<BYTE>(152, 0));
}

TEST(HallMessages, TheAddressToOpenGoesEncipheredCutAtACharacter)
{
    FakeHall hall;
    LinkApp app(hall.Hwnd());
    std::string url = "http://web.example/" + std::string(235, 'a') + "页面";
    ASSERT_EQ(url.size(), 258u);
    EXPECT_TRUE(app.HallOpenUrl(url.c_str(), TRUE));
    ASSERT_EQ(hall.codes, (std::vector<uint32_t> { 11 }));
    ASSERT_EQ(hall.payloads[0].size(), 544u);
    std::vector<BYTE> record(544);
    ASSERT_TRUE(DecodeHallData(544, hall.payloads[0].data(), record.data()));
    EXPECT_EQ(Ints(record, 5), (std::vector<int32_t> { 0, 1001, 1070900, 7001, 1 }));
    // 254 bytes and half a character do not fit 255: the character goes whole.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[20])), url.substr(0, 254));
    EXPECT_EQ(std::vector<BYTE>(record.begin() + 274, record.end()), std::vector<BYTE>(270, 0));
}

TEST(HallMessages, RegistrationPublishesTheFrameTellsTheCommunicationThreadAndTheHall)
{
    FakeHall hall;
    LinkApp app(hall.Hwnd());
    RecordingWindow frame;
    app.SetCommLink(GetCurrentThreadId(), nullptr);
    app.RegisterWithHall(frame.Hwnd());
    auto registered = hall.Window().Messages({ WM_HALL_REGISTER });
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].wParam, reinterpret_cast<WPARAM>(frame.Hwnd()));
    EXPECT_EQ(registered[0].lParam, 3);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), WM_COMM_SET_FRAME, WM_COMM_SET_FRAME, PM_REMOVE));
    EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(frame.Hwnd()));
    app.SetCommLink(0, nullptr);
}

TEST(HallMessages, WithTheHallGoneNothingIsSentAndTheSignIsEmptyAtOnce)
{
    // A manual clock that nobody advances: a wait would never end.
    PlatformClock::UseManual();
    RecordingWindow answers;
    LinkApp app(IdToHandle<HWND>(0x7FFF0001));
    app.SetCommLink(GetCurrentThreadId(), answers.Hwnd());
    RecordingWindow frame;
    app.RegisterWithHall(frame.Hwnd());
    app.NotifyHall(frame.Hwnd());
    EXPECT_FALSE(app.HallOpenUrl("http://web.example/", TRUE));
    EXPECT_EQ(app.GetHallSign(), "");
    EXPECT_FALSE(app.PostToHall(WM_HALL_CHANGE_CLOTHING, 1001, 0));
    MSG msg;
    while (PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMM_SET_FRAME));
    }
    app.SetCommLink(0, nullptr);
    PlatformClock::UseReal();
}

TEST(HallMessages, TheWebLinkCommandsGoToTheWindowOfTheHallsClass)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = HALL_WINDOW_CLASS;
    RegisterClass(&wc);
    HWND hall = CreateWindowEx(0, HALL_WINDOW_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hall);
    LinkApp app(nullptr);
    EXPECT_TRUE(app.PostToHall(WM_HALL_BECOME_MEMBER, 1001, 7));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hall, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_HALL_BECOME_MEMBER));
    EXPECT_EQ(msg.wParam, 1001u);
    EXPECT_EQ(msg.lParam, 7);
    DestroyWindow(hall);
}

TEST(HallSignRequests, AnAnswerFillsOnlyAnUnfinishedRequestOfItsUser)
{
    vinq::framework::CHallSignRequests requests;
    HANDLE first = nullptr, second = nullptr;
    uint32_t a = requests.Begin(1001, &first), b = requests.Begin(1001, &second);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(requests.Answer(a, 1002, "x", 2));
    EXPECT_FALSE(requests.Answer(b + 1, 1001, "x", 2));
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // 254 bytes and a character: only what fits 255 whole.
    std::string sign = std::string(254, 's') + "签";
    EXPECT_TRUE(requests.Answer(a, 1001, sign.c_str(), sign.size()));
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(requests.Finish(a), std::string(254, 's').c_str());
    EXPECT_FALSE(requests.Answer(a, 1001, "late", 4));
    EXPECT_EQ(requests.Finish(a), "");
    // A sign of 260 bytes without a NUL is read within them.
    char unterminated[260];
    std::memset(unterminated, 't', sizeof unterminated);
    EXPECT_TRUE(requests.Answer(b, 1001, unterminated, sizeof unterminated));
    EXPECT_EQ(requests.Finish(b), std::string(255, 't').c_str());
}

// The UI thread waits in GetHallSign while a hall on the test's thread answers the wait box's
// window on a communication thread, on the manual clock.
class SignRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseManual();
        m_comm = std::make_unique<WindowThread>([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_COPYDATA)
                return m_app->OnHallSignAnswer(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
            return 0;
        });
        m_app = std::make_unique<LinkApp>(m_hall.Hwnd());
        m_app->SetCommLink(m_comm->ThreadId(), m_comm->Hwnd());
        ASSERT_TRUE(WaitUntil([] { return PlatformWaitingThreads() >= 1; }));
        m_idle = PlatformWaitingThreads();
    }
    void TearDown() override
    {
        m_comm.reset();
        m_app.reset();
        PlatformClock::UseReal();
    }

    // The request the UI thread posted, once it waits for the answer.
    bool TakeRequest(WPARAM* answerWnd, uint32_t* token)
    {
        MSG msg {};
        bool taken = WaitUntil([&] { return PeekMessage(&msg, m_hall.Hwnd(), WM_HALL_SIGN_REQUEST, WM_HALL_SIGN_REQUEST, PM_REMOVE) != 0; });
        *answerWnd = msg.wParam;
        *token = static_cast<uint32_t>(msg.lParam);
        return taken && WaitUntil([this] { return PlatformWaitingThreads() > m_idle; });
    }
    void Answer(WPARAM answerWnd, uint32_t token, int userId, const char* sign)
    {
        HallSignAnswer answer {};
        answer.nUserId = userId;
        std::strcpy(answer.szSign, sign);
        answer.dwToken = token;
        std::vector<BYTE> sealed = vinq::net::SealHallData(&answer, sizeof answer);
        COPYDATASTRUCT copy { HALL_DATA_SIGN_ANSWER, static_cast<DWORD>(sealed.size()), sealed.data() };
        SendMessage(reinterpret_cast<HWND>(answerWnd), WM_COPYDATA, reinterpret_cast<WPARAM>(m_hall.Hwnd()),
            reinterpret_cast<LPARAM>(&copy));
    }

    RecordingWindow m_hall;
    std::unique_ptr<WindowThread> m_comm;
    std::unique_ptr<LinkApp> m_app;
    int m_idle { 0 };
};

TEST_F(SignRequestTest, AnAnswerWithinTheWaitGivesTheSign)
{
    std::string sign;
    std::thread ui([&] { sign = static_cast<LPCSTR>(m_app->GetHallSign()); });
    WPARAM answerWnd = 0;
    uint32_t token = 0;
    ASSERT_TRUE(TakeRequest(&answerWnd, &token));
    EXPECT_EQ(answerWnd, reinterpret_cast<WPARAM>(m_comm->Hwnd()));
    PlatformClock::Advance(100);
    // Answers of another user or token, and from another window, are dropped.
    Answer(answerWnd, token, 1002, "other user");
    Answer(answerWnd, token + 1, 1001, "other token");
    Answer(answerWnd, token, 1001, "a1b2c3");
    ui.join();
    EXPECT_EQ(sign, "a1b2c3");
}

TEST_F(SignRequestTest, AnAnswerAfterTheWaitChangesNothing)
{
    std::string sign = "unset";
    std::thread ui([&] { sign = static_cast<LPCSTR>(m_app->GetHallSign()); });
    WPARAM answerWnd = 0;
    uint32_t token = 0;
    ASSERT_TRUE(TakeRequest(&answerWnd, &token));
    PlatformClock::Advance(7000);
    ui.join();
    EXPECT_EQ(sign, "");
    Answer(answerWnd, token, 1001, "too late");

    // The next request is a new one; the late answer left nothing behind for it.
    std::thread again([&] { sign = static_cast<LPCSTR>(m_app->GetHallSign()); });
    uint32_t next = 0;
    ASSERT_TRUE(TakeRequest(&answerWnd, &next));
    EXPECT_NE(next, token);
    PlatformClock::Advance(6000);
    again.join();
    EXPECT_EQ(sign, "");
}

} // namespace
