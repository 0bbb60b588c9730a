// The application's record updaters on server bodies: the first byte picks the updater, the
// rest is the body, in a buffer of exactly its size (so a read past it shows under ASan).
// Every seat's texts stay NUL-terminated, and the game-data copy never passes the size the
// game reports.
#include "fuzz/support/FuzzScratch.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Paths.h"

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
    BYTE* GetGameDataBuffer(int* pnSize) override
    {
        *pnSize = kGameData;
        return gameData;
    }

    // Two seated players and a looker, the own player on chair 2.
    void Reset()
    {
        std::memset(m_seats, 0, sizeof m_seats);
        std::memset(m_lookers, 0, sizeof m_lookers);
        m_nUserId = 7;
        m_nChairNo = 2;
        m_nGameId = 1070900;
        m_seats[2].nUserId = 7;
        m_seats[2].nChairNo = 2;
        m_seats[0].nUserId = 9;
        m_lookers[0].nUserId = 11;
        m_lookers[0].nChairNo = 2;
        std::memset(gameData, 0xA5, sizeof gameData);
    }
    void Check() const
    {
        for (const PlayerRecord& seat : m_seats) {
            Require(std::memchr(seat.szName, 0, sizeof seat.szName) != nullptr);
            Require(std::memchr(seat.szNickName, 0, sizeof seat.szNickName) != nullptr);
            Require(std::memchr(seat.szLevelName, 0, sizeof seat.szLevelName) != nullptr);
        }
        for (size_t i = kGameData; i < sizeof gameData; ++i)
            Require(gameData[i] == 0xA5);
    }

    static constexpr int kGameData = 64;
    // Guard bytes past the reported size.
    BYTE gameData[kGameData + 16] {};
};

CFuzzGameApp fuzzApp;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The platform root (portraits, the platform INI) below the scratch root.
    vinq::fuzz::UseFuzzPlatformRoot("fuzz-updaters");
    if (size < 1)
        return 0;
    std::vector<BYTE> body(data + 1, data + size);
    const BYTE* p = body.empty() ? nullptr : body.data();
    int n = static_cast<int>(body.size());
    fuzzApp.Reset();
    switch (data[0] % 9) {
    case 0: fuzzApp.OnRandomTableAssigned(p, n); break;
    case 1: fuzzApp.OnTableChanged(p, n); break;
    case 2: fuzzApp.OnRecharge(p, n); break;
    case 3: fuzzApp.OnScoreUpdate(p, n); break;
    case 4: fuzzApp.OnOtherGameResult(p, n); break;
    case 5: fuzzApp.UpdateSeatNames(p, n); break;
    case 6: fuzzApp.OnNewClothes(p, n); break;
    case 7: fuzzApp.OnMemberChanged(p, n); break;
    default: fuzzApp.OnEnterGameData(p, n); break;
    }
    fuzzApp.Check();
    return 0;
}
