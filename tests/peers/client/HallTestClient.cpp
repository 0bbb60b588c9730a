// The hall tests' client: what the real client does with the hall, built only on the hall
// link. It parses the hall's command line, owns a published frame-like window on its main
// thread and a second thread with the window where sign answers go, registers, and once the
// enter data matched asks for a sign, an address to be opened, a player's record and a clothes
// change, and tries a message the hall does not allow. It leaves (saying goodbye) when the
// test posts WM_TEST_LEAVE to its frame, and ends by itself when the hall's window is gone.
// Every step is a line of "clients\<uid>.txt" under the platform root it found.
#include "tests/framework/TestGameApp.h"

#include "framework/GameMessages.h"
#include "framework/GamePaths.h"
#include "net/NetLog.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/Settings.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Bridge.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fstream>
#include <string>

namespace {

// Posted by the test to the frame: say goodbye and end.
constexpr UINT WM_TEST_LEAVE = WM_APP + 50;
// A message the hall does not let across.
constexpr UINT WM_TEST_NOT_ALLOWED = WM_APP + 51;
constexpr UINT_PTR kHallCheckTimer = 1;

class CHallTestClientApp : public CTestGameApp, public vinq::framework::HallDataSink {
public:
    int Run() override;

    void OnHallEnterDataAccepted() override
    {
        m_entered = true;
        Report("entered seated %d lookers %d", m_table.nSeatedCount, m_table.nLookerCount);
    }
    void OnHallLookerAdded(const PlayerRecord& looker) override { Report("looker %d", looker.nUserId); }
    void OnHallPlayerLeft(const HallLeaveRecord& record) override
    {
        Report("left %d chair %d", record.nUserId, record.nChairNo);
    }
    void OnHallGameRecord(const BYTE* pData, int nLength) override
    {
        PlayerRecord record;
        if (nLength >= static_cast<int>(sizeof record)) {
            std::memcpy(&record, pData, sizeof record);
            Report("record %d bytes user %d chair %d", nLength, record.nUserId, record.nChairNo);
        }
    }
    void OnHallFrameRecord(const BYTE*, int nLength) override { Report("frame record %d", nLength); }

    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    LRESULT OnFrameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void AskTheHall(HWND frame);

    std::string m_report;
    CWnd m_frameWnd;
    bool m_entered { false };
};

CHallTestClientApp clientApp;

void CHallTestClientApp::Report(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::ofstream(m_report, std::ios::app) << line << "\n";
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return clientApp.OnFrameMessage(hwnd, message, wParam, lParam);
}

LRESULT CHallTestClientApp::OnFrameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        if (OnHallCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam), this))
            return 1;
        break;
    case WM_TEST_LEAVE:
        NotifyHall(hwnd);
        Report("goodbye");
        DestroyWindow(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == kHallCheckTimer && !IsWindow(GetHallWnd())) {
            Report("hall gone");
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The communication thread: the wait box's window takes the hall's sign answers.
LRESULT CALLBACK AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && clientApp.OnHallSignAnswer(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)))
        return 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

DWORD CommThread(LPVOID ready)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "VinqTestWaitBox";
    RegisterClass(&wc);
    HWND box = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    vinq::user::PublishWindow(box);
    clientApp.SetCommLink(GetCurrentThreadId(), box);
    SetEvent(static_cast<HANDLE>(ready));
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_COMM_SET_FRAME)
            clientApp.Report("comm frame %u", HandleToId(reinterpret_cast<HWND>(msg.wParam)));
        DispatchMessage(&msg);
    }
    DestroyWindow(box);
    return 0;
}

void CHallTestClientApp::AskTheHall(HWND frame)
{
    CString sign = GetHallSign();
    // The test checks that the hall never logs it.
    Report("sign %d bytes %s", sign.GetLength(), static_cast<LPCSTR>(sign));
    Report("open %d", HallOpenUrl("http://127.0.0.1:18080/buyvip.aspx?uid=1&sign=secret&x=1", TRUE));
    Report("clothes %d", PostToHall(WM_HALL_CHANGE_CLOTHING, m_nUserId, 0));
    Report("not allowed %d", PostMessage(GetHallWnd(), WM_TEST_NOT_ALLOWED, 0, 0));
    for (const PlayerRecord& seat : m_seats)
        if (seat.nUserId && seat.nUserId != m_nUserId) {
            PostMessage(GetHallWnd(), WM_HALL_PLAYER_INFO, reinterpret_cast<WPARAM>(frame), seat.nUserId);
            break;
        }
}

int CHallTestClientApp::Run()
{
    // The network log would be a file beside the program.
    NetLogInit(nullptr, NETLOG_CRLF);
    if (!ParseCommandLine()) {
        NotifyHall(nullptr);
        return 3;
    }
    std::string root;
    PlatformMapPath(GetPlatformRoot(), &root);
    m_report = root + "/clients/" + std::to_string(m_nUserId) + ".txt";
    ::CreateDirectory(GetPlatformRoot() + "clients", nullptr);
    std::optional<std::string> display = vinq::base::ReadSetting(vinq::base::Setting::Display);
    Report("fields user %d table %d chair %d look-on %d hall %u room %d game %d port %d title %s", m_nUserId, m_nTableNo,
        m_nChairNo, m_bLookOn, HandleToId(GetHallWnd()), m_nRoomId, m_nGameId, m_nServerPort, m_szRoomName);
    Report("display %s", display ? display->c_str() : "unset");
    std::optional<std::string> autoPlay = vinq::base::ReadSetting(vinq::base::Setting::AutoPlay);
    Report("autoplay %s", autoPlay ? autoPlay->c_str() : "unset");

    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE comm = ::CreateThread(nullptr, 0, CommThread, ready, 0, nullptr);
    WaitForSingleObject(ready, INFINITE);

    WNDCLASSA wc {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "VinqTestFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The frame is the main window, as the hall sees the client's.
    m_frameWnd.Attach(frame);
    m_pMainWnd = &m_frameWnd;
    vinq::user::AllowCrossProcessMessage(WM_TEST_LEAVE);
    SetTimer(frame, kHallCheckTimer, 1000, nullptr);
    Report("frame %u", HandleToId(frame));
    RegisterWithHall(frame);
    Report("registered");

    bool asked = false;
    MSG msg;
    for (;;) {
        if (m_entered && !asked) {
            asked = true;
            AskTheHall(frame);
            Report("ready");
        }
        if (GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        DispatchMessage(&msg);
    }
    ::PostThreadMessage(GetThreadId(comm), WM_QUIT, 0, 0);
    WaitForSingleObject(comm, INFINITE);
    Report("ended");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PlatformInitCommandLine(argc, argv);
    return clientApp.Run();
}
