// The chat pane's line makers on server bodies: the first byte picks the line, the rest is the
// body, in a buffer of exactly its size (so a read past it shows under ASan), and the lines go
// through the markup into the pane's real display. The player-record lines take the body as
// much of a record as it fills.
#include "fuzz/support/FuzzScratch.h"
#include "framework/GameChatView.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Paths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kChatForm = 147;

class CFuzzChatView : public CGameChatView {
public:
    CFuzzChatView() : CGameChatView(kChatForm) { }
};

// Two seated players and a looker, the own player a member.
class CFuzzChatApp : public CTestGameApp {
public:
    CFuzzChatApp()
    {
        m_nUserId = 7;
        m_nGameId = 29;
        m_nTableNo = 3;
        m_seats[0].nUserId = 7;
        m_seats[0].nFlags = PLAYER_FLAG_MEMBER;
        std::strcpy(m_seats[0].szName, "me");
        m_seats[1].nUserId = 9;
        std::strcpy(m_seats[1].szName, "对手");
        m_lookers[0].nUserId = 11;
        std::strcpy(m_lookers[0].szName, "看客");
    }
    void SetHidden(bool hidden, bool lookOn)
    {
        m_room.nConfig = hidden ? ROOM_CONFIG_TABLE_HIDDEN : 0;
        m_bLookOn = lookOn;
    }
};

CFuzzChatApp fuzzApp;

// A pane of its own for each input, gone with it.
struct Pane {
    Pane()
    {
        vinq::fuzz::UseFuzzPlatformRoot("fuzz-chat-lines");
        frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr);
        pane = new CFuzzChatView;
        pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 220), &frame, 1);
        pane->OnInitialUpdate();
    }
    // The pane frees itself with its window.
    ~Pane() { frame.DestroyWindow(); }
    CWnd frame;
    CFuzzChatView* pane { nullptr };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Pane shown;
    std::vector<BYTE> body(data + 1, data + size);
    const BYTE* p = body.empty() ? nullptr : body.data();
    int n = static_cast<int>(body.size());
    PlayerRecord record {};
    if (!body.empty())
        std::memcpy(&record, body.data(), std::min(body.size(), sizeof record));
    CGameChatView& view = *shown.pane;
    fuzzApp.SetHidden(data[0] & 0x40, data[0] & 0x80);
    switch (data[0] % 21) {
    case 0: view.OnLookerEnter(&record); break;
    case 1: view.OnLookerLeave(&record); break;
    case 2: view.OnPlayerChat(p, n); break;
    case 3: view.OnChatNotice(p, n); break;
    case 4: view.OnSafeBoxTransfer(p, n); break;
    case 5: view.OnRecharge(p, n); break;
    case 6: view.OnOtherGameResult(p, n); break;
    case 7: view.OnTableChanged(p, n); break;
    case 8: view.OnCallPlayer(p, n); break;
    case 9: view.OnPlayerSitDown(&record); break;
    case 10: view.OnPlayerLeaveTable(&record); break;
    case 11: view.OnRandomTableAssigned(); break;
    case 12: view.OnAmuletUsed(p, n); break;
    case 13: view.OnSeatNamesChanged(); break;
    case 14: view.OnNewClothes(p, n); break;
    case 15: view.OnMemberChanged(p, n); break;
    case 16: view.OnLotteryStatus(p, n); break;
    case 17: view.OnLotteryStatus2(p, n); break;
    case 18: view.OnLotteryDraw(p, n); break;
    case 19: view.OnLotteryBroadcast(p, n); break;
    default: view.OnSystemMessage(p, n); break;
    }
    return 0;
}
