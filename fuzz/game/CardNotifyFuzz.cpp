// The game's notification handler on server bodies, on a headless application whose panes and
// main frame record what they are told, beside the props bar: the first byte picks one of the codes the game or the
// framework handles (or, from 240 on, takes the next four bytes as any code), the second sets
// the game clock, looking on and the room's kind, the rest is the body, in a buffer of exactly
// its size (so a read past it shows under ASan). Every hook handed the body gets its whole
// length, the records' texts stay terminated in their fields and every box the handler opens
// is closed again. Each input gets a table of its own, whose windows go with it.
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/NotifyInput.h"
#include "fuzz/support/PlayerRecordChecks.h"
#include "tests/game/CardRecorders.h"

#include "framework/LookOnRequestDlg.h"
#include "game/PropsView.h"
#include "platform/base/Paths.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using vinq::fuzz::Require;
using vinq::user::DesktopDriver;

namespace {

constexpr int kCodes[] = { 211000, 211010, 211028, 211030, 211040, 211080, 211090, 211200, 211400, 211440, 220604,
    220611, 229550, 229570, 201210, 211011, 211700 };

struct World {
    World()
    {
        frame = new CRecordingCardFrame;
        Require(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        chat = new CRecordingChatView(log);
        Require(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
        player = new CRecordingPlayerView(log, app);
        Require(player->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 400, 200), frame, 2));
        player->OnInitialUpdate();
        table = new CRecordingTableView(log);
        Require(table->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 3));
        props = new CPropsView;
        Require(props->Create(nullptr, nullptr, WS_CHILD, CRect(0, 400, 400, 460), frame, 4));
        props->OnInitialUpdate();
        frame->m_pChat = chat;
        frame->m_pPlayer = player;
        frame->m_pTable = table;
    }
    // The panes go with the frame's window and free themselves.
    ~World()
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
    }
    // Four seats and a looker, the own player on chair 1 or looking on at it.
    void Reset(int flags)
    {
        log.clear();
        chat->lines.clear();
        frame->boxTexts.clear();
        std::memset(app.m_seats, 0, sizeof app.m_seats);
        std::memset(app.m_lookers, 0, sizeof app.m_lookers);
        app.m_nUserId = 1001;
        app.m_nChairNo = 1;
        app.m_nTableNo = 5;
        app.m_bLookOn = flags & 2 ? 1 : 0;
        app.m_room.nConfig = flags & 4 ? ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE : 0;
        if (flags & 8)
            app.m_room.nConfig |= ROOM_CONFIG_TABLE_HIDDEN;
        table->SetPlaying(flags & 1);
        app.connection.connected = true;
        const char* names[] = { "东家", "南家", "西家", "北家" };
        for (int chair = 0; chair < 4; ++chair)
            app.Seat(chair, 1000 + chair, names[chair], "昵称");
        app.m_lookers[0].nUserId = 3003;
        app.m_lookers[0].nChairNo = 1;
    }
    void Check(int code, int length) const
    {
        vinq::fuzz::RequireTerminatedRecords(app);
        // A props answer writes only the seats of the table's four chairs.
        static const PlayerRecord empty {};
        for (int chair = 4; code == 220612 && chair < MAX_SEATS; ++chair)
            Require(std::memcmp(&app.m_seats[chair], &empty, sizeof empty) == 0);
        Require(std::strlen(app.GetAdvertAddress()) < 256);
        for (const std::string& call : log) {
            size_t colon = call.find(':');
            Require(colon == std::string::npos || call == "table.OnResetTable:0"
                || std::stoi(call.substr(colon + 1)) == length);
        }
    }
    // What the handler left open: the modeless boxes and the look-on popups.
    void CloseLeftovers()
    {
        for (const auto& info : DesktopDriver::Tree()) {
            CWnd* wnd = CWnd::FromHandlePermanent(info.hwnd);
            if (::GetDlgItem(info.hwnd, IDC_GAME_MSG_COUNTDOWN) || (wnd && wnd->IsKindOf(RUNTIME_CLASS(CLookOnRequestDlg))))
                ::DestroyWindow(info.hwnd);
        }
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
    }

    vinq::user::MessagePump pump;
    CallLog log;
    CStateCardApp app;
    CRecordingCardFrame* frame;
    CRecordingChatView* chat;
    CRecordingPlayerView* player;
    CRecordingTableView* table;
    CPropsView* props;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The platform root (portraits) below the scratch root.
    static const bool rooted = [] {
        PlatformSetPlatformRoot(vinq::fuzz::FuzzScratch("fuzz-card-notify"));
        vinq::user::MessagePump::UseManualClock();
        return true;
    }();
    (void)rooted;
    const auto input = vinq::fuzz::ReadNotifyInput(data, size, kCodes);
    if (!input)
        return 0;
    World world;
    world.Reset(input->flags);
    world.app.GetNotifyHandler()->DispatchNotification(input->code, input->Data(), input->Length());
    world.Check(input->code, input->Length());
    world.CloseLeftovers();
    return 0;
}
