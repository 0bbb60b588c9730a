// The player list's refreshes on server bodies: the first byte picks the refresh, the rest is
// the body, in a buffer of exactly its size (so a read past it shows under ASan). The list
// keeps its rows (a refresh never adds or removes one) and every seat's level name stays
// NUL-terminated.
#include "fuzz/support/FuzzScratch.h"
#include "framework/GameMessages.h"
#include "framework/GamePlayerView.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Paths.h"
#include "platform/mfc/TempObjects.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

class CFuzzGameApp : public CTestGameApp {
public:
    // Three seats and a looker, the own player on chair 1.
    void Reset()
    {
        std::memset(m_seats, 0, sizeof m_seats);
        std::memset(m_lookers, 0, sizeof m_lookers);
        m_nUserId = 7;
        m_nChairNo = 1;
        m_nGameId = 1070900;
        m_room.nOptions = ROOM_OPTION_SILVER;
        Seat(0, 5, "甲");
        Seat(1, 7, "乙");
        Seat(3, 9, "丁");
        m_lookers[0].nUserId = 11;
        m_lookers[0].nChairNo = 1;
        m_lookers[0].bLookOn = 1;
        std::strcpy(m_lookers[0].szName, "看客");
    }
    void Check() const
    {
        for (const PlayerRecord& seat : m_seats)
            Require(std::memchr(seat.szLevelName, 0, sizeof seat.szLevelName) != nullptr);
    }

private:
    void Seat(int chair, int userId, const char* name)
    {
        m_seats[chair].nUserId = userId;
        m_seats[chair].nChairNo = chair;
        std::strcpy(m_seats[chair].szName, name);
    }
};

CFuzzGameApp fuzzApp;

// The program's empty child form.
constexpr UINT kFormTemplate = 140;

class CFuzzPlayerView : public CGamePlayerView {
public:
    CFuzzPlayerView() : CGamePlayerView(kFormTemplate) { }
};

// A pane in a window of its own for one input; the pane deletes itself with the window.
class CFuzzPane {
public:
    CFuzzPane()
    {
        Require(m_parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        m_view = new CFuzzPlayerView;
        Require(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 1));
    }
    ~CFuzzPane()
    {
        m_parent.DestroyWindow();
        vinq::mfc::DeleteTempObjects();
    }
    CFuzzPlayerView* View() const { return m_view; }

private:
    CWnd m_parent;
    CFuzzPlayerView* m_view { nullptr };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vinq::fuzz::UseFuzzPlatformRoot("fuzz-player-list");
    if (size < 1)
        return 0;
    CFuzzPane pane;
    CFuzzPlayerView* view = pane.View();
    std::vector<BYTE> body(data + 1, data + size);
    const BYTE* p = body.empty() ? nullptr : body.data();
    int n = static_cast<int>(body.size());
    fuzzApp.Reset();
    view->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
    const int rows = view->GetList().GetItemCount();
    switch (data[0] % 6) {
    case 0: view->UpdateScores(p, n); break;
    case 1: view->OnSafeBoxTransfer(p, n); break;
    case 2: view->OnRecharge(p, n); break;
    case 3: view->OnOtherGameResult(p, n); break;
    case 4: view->OnScoreUpdate(p, n); break;
    default: view->UpdatePlayer(p, n); break;
    }
    Require(view->GetList().GetItemCount() == rows);
    fuzzApp.Check();
    return 0;
}
