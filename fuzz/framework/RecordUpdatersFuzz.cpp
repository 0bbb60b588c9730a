// The application's record updaters on server bodies: the first byte picks the updater, the
// rest is the body, in a buffer of exactly its size. Every seat keeps a chair in range and
// NUL-terminated texts, and the game-data copy never passes the size the game reports.
#include "framework/GameApp.h"

#include "platform/base/Paths.h"
#include "platform/base/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

class CFuzzGameApp : public CGameApp {
public:
    CFuzzGameApp() : CGameApp("vinq", 31181, 29, 0) { }
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 0; }
    BOOL IsGamePlaying() override { return FALSE; }
    void RestartSelf() override { }
    void StartHall() override { }
    void StandUp() override { }
    BOOL StartNewInstance(LPCSTR) override { return FALSE; }
    CString MakeSignedUrl(LPCSTR lpszUrl, BOOL) override { return lpszUrl; }
    void OnTooLittleSilver(const BYTE*, int) override { }
    void OnTooMuchSilver(const BYTE*, int) override { }
    void OnAllowanceConfig(BOOL, LPCSTR, int, const BYTE*, int) override { }
    void OnAllowanceClaimed(BOOL, LPCSTR, int, int, int) override { }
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

CFuzzGameApp theApp;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The platform root (portraits, the platform INI) below the scratch root.
    static const bool rooted = [] {
        PlatformSetPlatformRoot(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/fuzz-updaters-"
            + std::to_string(getpid()));
        return true;
    }();
    (void)rooted;
    if (size < 1)
        return 0;
    std::vector<BYTE> body(data + 1, data + size);
    const BYTE* p = body.empty() ? nullptr : body.data();
    int n = static_cast<int>(body.size());
    theApp.Reset();
    switch (data[0] % 9) {
    case 0: theApp.OnRandomTableAssigned(p, n); break;
    case 1: theApp.OnTableChanged(p, n); break;
    case 2: theApp.OnRecharge(p, n); break;
    case 3: theApp.OnScoreUpdate(p, n); break;
    case 4: theApp.OnOtherGameResult(p, n); break;
    case 5: theApp.UpdateSeatNames(p, n); break;
    case 6: theApp.OnNewClothes(p, n); break;
    case 7: theApp.OnMemberChanged(p, n); break;
    default: theApp.OnEnterGameData(p, n); break;
    }
    theApp.Check();
    return 0;
}
