// The table scene's side of the table messages: the router of the server's messages and the
// handlers of the seats' connection state. The server's records are checked before they are
// read: a record shorter than its layout, or naming a chair outside 0..3, is dropped.
#include "game/TableScene.h"

#include "engine/core/DigitClock.h"
#include "framework/BodyReader.h"
#include "framework/GameChatView.h"
#include "game/CardApp.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"
#include "net/Crc32.h"
#include "net/NetLog.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/WinApp.h"

using namespace vinq::game;
using vinq::framework::BodyReader;

namespace {

constexpr int RECORD_CODE = 8;
constexpr int RECORD_DATA_LENGTH = 16;

constexpr int CHAT_SYSTEM_COLOUR = 255;
constexpr int CHAT_NAME_COLOUR = 4953725;
// A player back from a drop gets at least this long on the turn clock.
constexpr unsigned RETURN_CLOCK_LEAST = 5;
constexpr int OFFLINE_TICK_MS = 1000;

} // namespace

void TableScene::OnTableMessage(const BYTE* record, int length)
{
    if (!m_sceneStarted)
        return;
    BodyReader body(record, length);
    if (!body.Has(0, kTableMessageHead))
        return;
    const int code = body.Int(RECORD_CODE);
    const int dataLength = body.Int(RECORD_DATA_LENGTH);
    if (dataLength < 0 || dataLength > kTableMessageMaxData || !body.Has(kTableMessageHead, dataLength))
        return;
    const BYTE* data = body.At(kTableMessageHead);
    // One line per message routed, in arrival order, with the chair its record names and its
    // CRC-32, for whoever holds a run's logs against the server's.
    const int chairAt = code == TABLE_MSG_PLAY ? PLAY_CHAIR : code == TABLE_MSG_PASS ? PASS_CHAIR : 0;
    NetLogPrint("table message %d of chair %d, %d bytes, crc %08X", code,
        dataLength >= chairAt + 4 ? BodyReader(data, dataLength).Int(chairAt) : -1, dataLength,
        vinq::net::Crc32Of(data, static_cast<size_t>(dataLength)));
    if (code >= TABLE_MSG_PLAYER_BACK && code <= TABLE_MSG_LAST_SEAT)
        OnSeatMessage(code, data, dataLength);
    else if (code >= TABLE_MSG_PLAY && code <= TABLE_MSG_LAST_PLAY)
        OnPlayMessage(code, data, dataLength);
}

void TableScene::OnSeatMessage(int code, const BYTE* data, int length)
{
    BodyReader body(data, length);
    CCardApp& app = App();
    switch (code) {
    case TABLE_MSG_PLAYER_BACK: {
        const int chair = body.Int(0);
        if (!body.Has(0, CHAIR_RECORD_SIZE) || !IsChair(chair))
            return;
        CString line;
        line.Format("<c=%d>[系统]<c=%d>%s重新回到了游戏!\r\n", CHAT_SYSTEM_COLOUR, CHAT_NAME_COLOUR,
            static_cast<LPCSTR>(app.GetSeatName(chair)));
        AppendChatLine(line);
        GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_ReturnGame");
        if (m_seatPanels[chair])
            m_seatPanels[chair]->HideOffline();
        if (m_turnClock) {
            m_turnClock->Show();
            if (m_turnClock->IsVisible() && m_turnClock->GetValue() < RETURN_CLOCK_LEAST)
                m_turnClock->SetValue(RETURN_CLOCK_LEAST);
        }
        return;
    }
    case TABLE_MSG_PLAYER_OFFLINE: {
        const int chair = body.Int(0);
        if (!body.Has(0, CHAIR_RECORD_SIZE) || !IsChair(chair))
            return;
        if (chair == OwnChair() && !IsLookingOn())
            return;
        CString line;
        line.Format("<c=%d>[系统]<c=%d>%s掉线了!\r\n", CHAT_SYSTEM_COLOUR, CHAT_NAME_COLOUR,
            static_cast<LPCSTR>(app.GetSeatName(chair)));
        AppendChatLine(line);
        GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_Offline");
        if (m_seatPanels[chair])
            m_seatPanels[chair]->ShowOffline(GetTableData()->GetOfflineWaitTime());
        // While the turn timer runs, it ticks the offline countdowns.
        if (!IsTurnTimerRunning())
            ApplyPostEvent(OFFLINE_TICK_MS, ID_OFFLINE_TICK, nullptr, 0, 0);
        return;
    }
    case TABLE_MSG_OFFLINE_EXPIRED: {
        CWnd* main = AfxGetMainWnd();
        app.NotifyHall(main ? main->GetSafeHwnd() : nullptr);
        AfxMessageBox("网络连接中断，请重新登录大厅", MB_OK);
        if (CWnd* still = AfxGetMainWnd())
            still->DestroyWindow();
        return;
    }
    case TABLE_MSG_TABLE_CHECK:
        SendTableMessage(TABLE_MSG_TABLE_CHECK_ANSWER, 0, nullptr);
        return;
    case TABLE_MSG_ACT_FOR_CHAIR:
        if (body.Has(0, CHAIR_RECORD_SIZE))
            AutoAct(body.Int(0));
        return;
    case TABLE_MSG_REFETCH:
        app.CheckNetwork();
        return;
    case TABLE_MSG_READY_STATE: {
        if (!body.Has(0, READY_STATE_SIZE))
            return;
        TableSnapshot* table = GetTableBlock();
        for (int chair = 0; chair < CHAIR_COUNT; ++chair)
            table->info.nDrawn[chair] = body.Int(READY_STATE_VALUES + 4 * chair);
        for (int chair = 0; chair < CHAIR_COUNT; ++chair)
            if (body.Int(4 * chair))
                SetReady(chair);
        return;
    }
    default:
        return;
    }
}
