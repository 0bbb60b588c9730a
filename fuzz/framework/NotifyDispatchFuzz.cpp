// The notification handler on server bodies, into recording panes and a recording
// application: the first byte picks one of the framework's codes (or, from 240 on, takes the
// next four bytes as any code), the second sets the game clock and looking on, the rest is the
// body, in a buffer of exactly its size (so a read past it shows under ASan). Every hook that
// is handed the body is handed its whole length, and every record's texts stay terminated.
#include "fuzz/support/FuzzScratch.h"
#include "tests/framework/NotifyRecorders.h"

#include "framework/GameNotifyHandler.h"
#include "platform/base/Paths.h"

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

struct World {
    World()
    {
        frame.m_pChat = &chat;
        frame.m_pPlayer = &player;
        frame.m_pTable = &table;
        app.m_pMainWnd = &frame;
    }
    // Three seated players and two lookers, the own player on chair 2.
    void Reset(int flags)
    {
        log.clear();
        std::memset(app.m_seats, 0, sizeof app.m_seats);
        std::memset(app.m_lookers, 0, sizeof app.m_lookers);
        app.m_nUserId = 7;
        app.m_nChairNo = 2;
        app.m_nTableNo = 1;
        app.m_nGameId = 1070900;
        app.m_bLookOn = flags & 2 ? 1 : 0;
        table.SetPlaying(flags & 1);
        const int seated[] = { 9, 0, 7, 12 };
        for (int chair = 0; chair < 4; ++chair) {
            app.m_seats[chair].nUserId = seated[chair];
            app.m_seats[chair].nChairNo = chair;
            app.m_seats[chair].nTableNo = 1;
            std::strcpy(app.m_seats[chair].szName, "甲");
        }
        app.m_lookers[0].nUserId = 11;
        app.m_lookers[0].nChairNo = 2;
        app.m_lookers[3].nUserId = 12;
    }
    void Check(int length) const
    {
        for (const PlayerRecord* records : { app.m_seats, app.m_lookers }) {
            int count = records == app.m_seats ? MAX_SEATS : MAX_LOOKERS;
            for (int i = 0; i < count; ++i) {
                Require(std::memchr(records[i].szName, 0, sizeof records[i].szName) != nullptr);
                Require(std::memchr(records[i].szNickName, 0, sizeof records[i].szNickName) != nullptr);
                Require(std::memchr(records[i].szLevelName, 0, sizeof records[i].szLevelName) != nullptr);
            }
        }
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The platform root (portraits) below the scratch root.
    static const bool rooted = [] {
        PlatformSetPlatformRoot(vinq::fuzz::FuzzScratch("fuzz-notify"));
        return true;
    }();
    (void)rooted;
    static World world;
    if (size < 2)
        return 0;
    size_t at = 2;
    int code = kCodes[data[0] % std::size(kCodes)];
    if (data[0] >= 240) {
        if (size < 6)
            return 0;
        std::memcpy(&code, data + 2, 4);
        at = 6;
    }
    std::vector<BYTE> body(data + at, data + size);
    int length = static_cast<int>(body.size());
    world.Reset(data[1]);
    world.handler.DispatchNotification(code, body.empty() ? nullptr : body.data(), length);
    world.Check(length);
    return 0;
}
