// The reply handling of the framework's requests on (reply code, body) pairs from a server: the
// first byte picks the request (and, in its high bits, looking on and a random-table room), the
// next four are the reply code, the rest is the reply body, in a buffer of exactly its size (so
// a read past it shows under ASan). Every record a request fills stays within its size, and
// the game data within the size the game reports.
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Paths.h"
#include "platform/base/SystemInfo.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr BYTE kGuard = 0xA5;

class CFuzzGameApp : public CTestGameApp {
public:
    BYTE* GetGameDataBuffer(int* pnSize) override
    {
        *pnSize = kGameData;
        return gameData;
    }

    void Reset(bool lookOn, bool randomTables)
    {
        std::memset(m_seats, 0, sizeof m_seats);
        m_nUserId = 7;
        m_nChairNo = 2;
        m_nTableNo = 3;
        m_nGameId = 1070900;
        m_bLookOn = lookOn;
        m_room.nOptions = ROOM_OPTION_SILVER;
        m_room.nConfig = ROOM_CONFIG_SAFEBOX_IN_GAME | ROOM_CONFIG_TABLE_REQUEST | ROOM_CONFIG_TABLE_CHANGE
            | (randomTables ? ROOM_CONFIG_RANDOM_TABLE : 0);
        m_seats[2].nUserId = 7;
        m_seats[2].nChairNo = 2;
        std::strcpy(m_seats[2].szName, "fuzz");
        std::memset(gameData, kGuard, sizeof gameData);
    }
    void Check() const
    {
        for (size_t i = kGameData; i < sizeof gameData; ++i)
            Require(gameData[i] == kGuard);
        for (const PlayerRecord& seat : m_seats)
            Require(std::memchr(seat.szName, 0, sizeof seat.szName) != nullptr);
    }

    static constexpr int kGameData = 64;
    BYTE gameData[kGameData + 16];
};

// A record of size bytes with guard bytes behind it.
struct Record {
    explicit Record(int size) : bytes(size + 16, kGuard), size(size) { }
    BYTE* Data() { return bytes.data(); }
    void Check() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            Require(bytes[i] == kGuard);
    }
    std::vector<BYTE> bytes;
    size_t size;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzGameApp app;
    // The machine id comes from a fixed adapter, so no platform file is read or written.
    static const bool installed = [] {
        static ScratchFolder root;
        PlatformSetPlatformRoot(root.Path());
        PlatformSetFakeAdapters({ { "eth0", { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E } } });
        return true;
    }();
    (void)installed;
    if (size < 5)
        return 0;
    app.Reset((data[0] & 0x80) != 0, (data[0] & 0x40) != 0);
    int32_t code;
    std::memcpy(&code, data + 1, 4);
    CScriptedConnection connection(app);
    connection.answer = { CScriptedConnection::Outcome::Reply, code,
        CScriptedConnection::Bytes(data + 5, data + size) };
    CString error;
    int amount = 500, replyCode = 0, result = 0, major = 0, minor = 0;
    Record openRecord(vinq::framework::kSafeBoxOpenRecordSize);
    Record queryRecord(vinq::framework::kSafeBoxQueryRecordSize);
    Record allowance(vinq::framework::kAllowanceConfigSize);
    const std::function<void()> requests[] = {
        [&] { connection.OpenSafeBox(error, openRecord.Data()); },
        [&] { connection.WithdrawFromSafeBox(error, 500, 1234); },
        [&] { connection.DepositToSafeBox(error, amount, replyCode); },
        [&] { connection.QuerySafeBox(error, queryRecord.Data(), replyCode); },
        [&] { connection.EnterGame(error); },
        [&] { connection.CheckVersion(error, major, minor); },
        [&] { connection.LeaveGame(error, 7, 2); },
        [&] { connection.QueryGameRunning(); },
        [&] { connection.FetchGameData(); },
        [&] { connection.RequestTable(error); },
        [&] { connection.ChangeTable(error); },
        [&] { connection.RequestNewTable(error); },
        [&] { connection.ClaimSilverReward(error, 100); },
        [&] { connection.ClaimAllowance(error, 1, 0, result); },
        [&] { connection.ClaimAllowanceWithId(error, 1, 1, result); },
        [&] { connection.GetAllowanceConfig(error, 2, allowance.Data()); },
    };
    requests[(data[0] & 0x3F) % (sizeof requests / sizeof requests[0])]();
    app.Check();
    openRecord.Check();
    queryRecord.Check();
    allowance.Check();
    return 0;
}
