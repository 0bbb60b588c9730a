// The hall's records as the client takes them. The first byte picks the code (the enter data
// 1, a looker 4, a player who left 6, the records 7 and 13, a sign answer 14) and, in its high
// bit, whether the rest goes as it is (mostly not whole blocks, dropped) or as the record the
// envelope carries (the rest enciphered, so the client deciphers exactly it). The records come
// from the hall's window. The seats' and lookers' texts read within their fields, the counts
// stay within their lists, and a record reaches the frame with the length it came with.
#include "fuzz/support/FuzzScratch.h"
#include "tests/framework/TestGameApp.h"

#include "framework/HallLink.h"
#include "net/HallEnvelope.h"

#include <cstdint>
#include <cstring>
#include <vector>

using vinq::fuzz::Require;

namespace {

constexpr DWORD kCodes[] = { HALL_DATA_ENTER, HALL_DATA_LOOKER_ADDED, HALL_DATA_PLAYER_LEFT, HALL_DATA_GAME_RECORD,
    HALL_DATA_FRAME_RECORD, HALL_DATA_SIGN_ANSWER };

class CFuzzGameApp : public CTestGameApp {
public:
    // The command line of user 7 on chair 2 of table 3, under the hall's window 4096.
    void Reset()
    {
        m_hHallWnd = IdToHandle<HWND>(4096);
        m_nUserId = 7;
        m_nTableNo = 3;
        m_nChairNo = 2;
        m_bLookOn = 0;
        m_nGameId = 1070900;
    }
    // The records are kept as the hall sent them; their texts are read within their fields.
    void Check() const
    {
        for (int chair = 0; chair < MAX_SEATS; ++chair)
            Require(GetSeatName(chair).GetLength() <= static_cast<int>(sizeof m_seats[chair].szName));
        for (const PlayerRecord& looker : m_lookers)
            if (looker.nUserId)
                Require(GetPlayerFullName(looker.nUserId).GetLength() <= 64);
        Require(m_table.nSeatedCount >= 0 && m_table.nSeatedCount <= MAX_SEATS);
        Require(m_table.nLookerCount >= 0 && m_table.nLookerCount <= MAX_LOOKERS);
    }
    HWND Hall() const { return m_hHallWnd; }
};

class CheckingSink : public vinq::framework::HallDataSink {
public:
    void OnHallEnterDataAccepted() override { }
    void OnHallLookerAdded(const PlayerRecord& looker) override { Require(looker.nUserId != 0); }
    void OnHallPlayerLeft(const HallLeaveRecord& record) override
    {
        Require(record.nChairNo >= 0 && record.nChairNo < MAX_SEATS);
    }
    void OnHallGameRecord(const BYTE* pData, int nLength) override { Touch(pData, nLength); }
    void OnHallFrameRecord(const BYTE* pData, int nLength) override { Touch(pData, nLength); }

    size_t expected { 0 };

private:
    // Every byte the length names is read, so a short buffer shows under ASan.
    void Touch(const BYTE* pData, int nLength)
    {
        Require(nLength >= 0 && static_cast<size_t>(nLength) == expected);
        volatile BYTE sum = 0;
        for (int i = 0; i < nLength; ++i)
            sum = sum + pData[i];
    }
};

CFuzzGameApp fuzzApp;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vinq::fuzz::FuzzScratch("fuzz-hall-data");
    if (size < 1)
        return 0;
    const DWORD code = kCodes[(data[0] & 0x7F) % std::size(kCodes)];
    std::vector<BYTE> payload;
    if (data[0] & 0x80)
        payload.assign(data + 1, data + size);
    else
        payload = vinq::net::SealHallData(data + 1, static_cast<int>(size - 1));
    // A buffer of exactly the payload's size, so a read past it shows under ASan.
    std::vector<BYTE> exact(payload.begin(), payload.end());
    COPYDATASTRUCT copy { code, static_cast<DWORD>(exact.size()), exact.empty() ? nullptr : exact.data() };
    CheckingSink sink;
    sink.expected = exact.size();
    fuzzApp.Reset();
    if (code == HALL_DATA_SIGN_ANSWER)
        Require(fuzzApp.OnHallSignAnswer(fuzzApp.Hall(), &copy));
    else
        Require(fuzzApp.OnHallCopyData(fuzzApp.Hall(), &copy, &sink));
    fuzzApp.Check();
    return 0;
}
