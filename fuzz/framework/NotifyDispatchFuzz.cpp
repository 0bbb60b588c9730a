// The notification handler on server bodies: the first byte picks one of the framework's
// codes (or, from 240 on, takes the next four bytes as any code), the second sets the game
// clock and looking on, the rest is the body, in a buffer of exactly its size (so a read past
// it shows under ASan). Each input runs twice: into recording panes and a recording
// application, where every hook that is handed the body is handed its whole length; then into
// the framework's own player list, whose refreshes read the body themselves and which never
// holds more rows than seats and lookers. Every record's texts stay terminated.
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/NotifyInput.h"
#include "fuzz/support/PlayerRecordChecks.h"
#include "tests/framework/NotifyRecorders.h"

#include "framework/GameMessages.h"
#include "framework/GameNotifyHandler.h"
#include "platform/base/Paths.h"
#include "platform/mfc/TempObjects.h"
#include "platform/mfc/ThreadState.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

CTestGameApp theApp;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr int kCodes[] = { 60031, 201200, 201210, 211000, 211010, 211011, 211020, 211025, 211028, 211030, 211110,
    211130, 211132, 211134, 211136, 211137, 211138, 211200, 211410, 211420, 211430, 211440, 211700, 211900, 211910,
    211920, 214100, 214101, 214102, 214103, 230000, 230001, 230002 };

// Three seated players and two looker records, the own player on chair 2.
template <class App> void SeatTheTable(App& app, int flags)
{
    std::memset(app.m_seats, 0, sizeof app.m_seats);
    std::memset(app.m_lookers, 0, sizeof app.m_lookers);
    app.m_nUserId = 7;
    app.m_nChairNo = 2;
    app.m_nTableNo = 1;
    app.m_nGameId = 1070900;
    app.m_bLookOn = flags & 2 ? 1 : 0;
    const int seated[] = { 9, 0, 7, 12 };
    for (int chair = 0; chair < 4; ++chair) {
        app.m_seats[chair].nUserId = seated[chair];
        app.m_seats[chair].nChairNo = chair;
        app.m_seats[chair].nTableNo = 1;
        std::strcpy(app.m_seats[chair].szName, "甲");
    }
    app.m_lookers[0].nUserId = 11;
    app.m_lookers[0].nChairNo = 2;
    app.m_lookers[0].bLookOn = 1;
    std::strcpy(app.m_lookers[0].szName, "乙");
    // An old looker record of a seated player, nameless, so listed as the seat only.
    app.m_lookers[3].nUserId = 12;
}

struct World {
    World()
    {
        frame.m_pChat = &chat;
        frame.m_pPlayer = &player;
        frame.m_pTable = &table;
        app.m_pMainWnd = &frame;
    }
    void Reset(int flags)
    {
        log.clear();
        SeatTheTable(app, flags);
        table.SetPlaying(flags & 1);
    }
    void Check(int length) const
    {
        vinq::fuzz::RequireTerminatedRecords(app);
        // A hook handed a body gets all of it.
        for (const std::string& call : log) {
            size_t colon = call.find(':');
            Require(colon == std::string::npos || std::stoi(call.substr(colon + 1)) == length);
        }
    }

    CallLog log;
    CNotifyGameApp app { log };
    CNotifyChatView chat { log };
    CNotifyPlayerView player { log };
    CNotifyTableView table { log };
    CNotifyFrame frame;
    CGameNotifyHandler handler;
};

// The program's empty child form.
constexpr UINT kFormTemplate = 140;

class CListPlayerView : public CGamePlayerView {
public:
    CListPlayerView() : CGamePlayerView(kFormTemplate) { }
};

// The framework's player list, which reads the program's application object: that object is
// the thread's for the run, with the recording chat and table beside the list, in a window of
// its own for each input (the list deletes itself with it).
void RunIntoThePlayerList(World& world, int flags, int code, const BYTE* body, int length)
{
    CWnd parent;
    Require(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    auto* list = new CListPlayerView;
    Require(list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 1));
    SeatTheTable(theApp, flags);
    CNotifyFrame frame;
    frame.m_pChat = &world.chat;
    frame.m_pTable = &world.table;
    frame.m_pPlayer = list;
    CWinThread*& thread = vinq::mfc::CurrentThreadState().thread;
    CWinThread* previous = thread;
    thread = &theApp;
    theApp.m_pMainWnd = &frame;
    list->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
    // The seats and lookers are listed, so the refreshes find their rows.
    Require(list->GetList().GetItemCount() == 4);
    world.handler.DispatchNotification(code, body, length);
    Require(list->GetList().GetItemCount() <= MAX_SEATS + MAX_LOOKERS);
    vinq::fuzz::RequireTerminatedRecords(theApp);
    theApp.m_pMainWnd = nullptr;
    thread = previous;
    // The boxes a handler opened go with the input.
    for (const auto& info : vinq::user::DesktopDriver::Tree())
        if (info.depth == 0 && info.hwnd != parent.m_hWnd)
            ::DestroyWindow(info.hwnd);
    parent.DestroyWindow();
    vinq::mfc::DeleteTempObjects();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The platform root (portraits) below the scratch root.
    vinq::fuzz::UseFuzzPlatformRoot("fuzz-notify");
    static World world;
    const auto input = vinq::fuzz::ReadNotifyInput(data, size, kCodes);
    if (!input)
        return 0;
    world.Reset(input->flags);
    world.handler.DispatchNotification(input->code, input->Data(), input->Length());
    world.Check(input->Length());
    world.Reset(input->flags);
    RunIntoThePlayerList(world, input->flags, input->code, input->Data(), input->Length());
    return 0;
}
