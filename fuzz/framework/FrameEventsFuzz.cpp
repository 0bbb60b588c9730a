// The main frame's outside input: the server's pushes as the communication thread relays
// them and the hall's WM_COPYDATA, with codes, senders and payloads from the input. The first
// byte picks the kind: a push (its route's connection, current or older, and message number,
// a code among those the frame tells apart) or hall data (a code among the hall's and
// others, from the hall's window or another, sealed or as it is). Every push's records are
// freed (LeakSanitizer), the handler reads each body whole and nothing outside it (ASan),
// and the frame runs on. Time stands still, so no timer fires and nothing is downloaded.
#include "fuzz/support/FuzzScratch.h"
#include "tests/framework/RecordingNotifyHandler.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestPanes.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "framework/HallRecords.h"
#include "net/HallEnvelope.h"
#include "platform/base/Clock.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstdint>
#include <cstring>
#include <vector>

using vinq::fuzz::Require;

namespace {

constexpr int kConnectionId = 7;
constexpr DWORD kHallWnd = 4096;
constexpr int kPushCodes[] = { NET_EVENT_CLOSED, NET_EVENT_ERROR, 211030, 211000, 229500, 60031 };
constexpr DWORD kHallCodes[] = { HALL_DATA_ENTER, HALL_DATA_LOOKER_ADDED, HALL_DATA_PLAYER_LEFT, HALL_DATA_GAME_RECORD,
    HALL_DATA_FRAME_RECORD, HALL_DATA_SIGN_ANSWER, HALL_DATA_LEAVING, 99 };

class CFuzzConnection : public CScriptedConnection {
public:
    using CScriptedConnection::CScriptedConnection;
    int GetConnectionId() const override { return kConnectionId; }
    void Disconnect() override { }
};

class CFuzzTableView : public CTestTableOperations<CGameTableView> {
public:
    CFuzzTableView() : CTestTableOperations(kFuzzPaneTemplate) { }
    static constexpr UINT kFuzzPaneTemplate = 140;
};

class CFuzzFrame : public CGameFrameWnd {
public:
    CGameTableView* GetTableView() override { return m_pTable; }
    CGameTableView* m_pTable { nullptr };
};

class CFuzzApp : public CGameApp {
public:
    CFuzzApp() : CGameApp("vinq", 31181, 29, 0) { }
    BOOL InitInstance() override { return FALSE; }
    CGameConnection* GetConnection() override { return &connection; }
    CGameNotifyHandler* GetNotifyHandler() override { return &notify; }
    void Reset()
    {
        m_hHallWnd = IdToHandle<HWND>(kHallWnd);
        m_nUserId = 7;
        m_nTableNo = 3;
        m_nChairNo = 2;
        m_nGameId = 1070900;
        connection.sent.clear();
        notify.dispatched.clear();
    }

    CFuzzConnection connection { *this };
    CRecordingNotifyHandler notify;
};

CFuzzApp fuzzApp;

// A frame of its own for each input (it frees itself with its window).
CFuzzFrame* MakeFrame()
{
    auto* frame = new CFuzzFrame;
    Require(frame->Create(nullptr, "fuzz", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 240)));
    auto* table = new CFuzzTableView;
    Require(table->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 2));
    frame->m_pTable = table;
    fuzzApp.m_pMainWnd = frame;
    return frame;
}

void Pump()
{
    MSG msg;
    for (int i = 0; i < 64 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Delivers what the input's handling posted, then closes every window it left, the frame
// last.
void Settle(HWND frame)
{
    Pump();
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (info.depth == 0 && info.hwnd != frame)
            ::DestroyWindow(info.hwnd);
    if (::IsWindow(frame))
        ::DestroyWindow(frame);
    fuzzApp.m_pMainWnd = nullptr;
    Pump();
    vinq::mfc::DeleteTempObjects();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vinq::fuzz::FuzzScratch("fuzz-frame-events");
    static const bool still = (PlatformClock::UseManual(), true);
    (void)still;
    if (size < 3)
        return 0;
    fuzzApp.Reset();
    CFuzzFrame* frame = MakeFrame();
    const HWND hwnd = frame->m_hWnd;
    const uint8_t kind = data[0], a = data[1], b = data[2];
    const uint8_t* payload = data + 3;
    const size_t length = size - 3;
    if (!(kind & 1)) {
        auto* route = new NetRoute;
        route->nConnectionId = (a & 1) ? kConnectionId - 1 : kConnectionId;
        route->nMessageNo = (a >> 1) & 3;
        auto* message = new NetMessage;
        message->header.nCode = (kind & 2) ? static_cast<int32_t>(b) << 8 | a : kPushCodes[b % std::size(kPushCodes)];
        message->nDataLen = static_cast<int32_t>(length);
        if (length) {
            message->pData = new BYTE[length];
            std::memcpy(message->pData, payload, length);
        }
        frame->SendMessage(WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(route), reinterpret_cast<LPARAM>(message));
        for (const auto& notification : fuzzApp.notify.dispatched)
            Require(notification.body.size() <= length);
    } else {
        const DWORD code = kHallCodes[b % std::size(kHallCodes)];
        std::vector<BYTE> sent;
        if (kind & 2)
            sent.assign(payload, payload + length);
        else
            sent = vinq::net::SealHallData(payload, static_cast<int>(length));
        COPYDATASTRUCT copy { code, static_cast<DWORD>(sent.size()), sent.empty() ? nullptr : sent.data() };
        const DWORD sender = (a & 1) ? kHallWnd + 1 : kHallWnd;
        frame->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(IdToHandle<HWND>(sender)), reinterpret_cast<LPARAM>(&copy));
    }
    Settle(hwnd);
    return 0;
}
