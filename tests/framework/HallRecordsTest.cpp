#include "tests/framework/HallTestSupport.h"

#include "net/AesCipher.h"
#include "net/HallEnvelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kOwnUser = 1001;
constexpr int kOwnChair = 2;
constexpr int kTable = 3;

// Offsets of the enter data, written out here rather than taken from the records.
constexpr size_t kRoomConfig = 292, kRoomHasLevels = 320, kTableSeated = 444 + 8, kTableLookers = 444 + 12;
constexpr size_t kPlayers = 620, kPlayerSize = 320;
constexpr size_t kPlayerStatus = 8, kPlayerName = 20, kPlayerChair = 144, kPlayerLookOn = 148;

struct Player {
    int userId, chair, status, lookOn;
};

// An enter data payload laid out byte by byte, padded to whole blocks as the hall sends it.
std::vector<BYTE> EnterData(int config, const std::vector<Player>& seated, const std::vector<Player>& lookers,
    const std::string* levels = nullptr)
{
    std::vector<BYTE> bytes(kPlayers + kPlayerSize * (seated.size() + lookers.size()) + (levels ? 360 : 0), 0);
    auto put = [&](size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); };
    put(kRoomConfig, config);
    put(kRoomHasLevels, levels ? 1 : 0);
    put(kTableSeated, static_cast<int32_t>(seated.size()));
    put(kTableLookers, static_cast<int32_t>(lookers.size()));
    size_t at = kPlayers;
    for (const std::vector<Player>* list : { &seated, &lookers })
        for (const Player& p : *list) {
            put(at, p.userId);
            put(at + kPlayerStatus, p.status);
            std::string name = "p" + std::to_string(p.userId);
            std::memcpy(&bytes[at + kPlayerName], name.data(), name.size());
            put(at + kPlayerChair, p.chair);
            put(at + kPlayerLookOn, p.lookOn);
            at += kPlayerSize;
        }
    if (levels)
        std::memcpy(&bytes[at], levels->data(), std::min<size_t>(levels->size(), 360));
    bytes.resize(HallDataSize(static_cast<int>(bytes.size())), 'Z');
    return bytes;
}

class EnterApp : public HallApp {
public:
    EnterApp()
    {
        m_nUserId = kOwnUser;
        m_nChairNo = kOwnChair;
        m_nTableNo = kTable;
        m_hHallWnd = IdToHandle<HWND>(4096);
    }
    BOOL Enter(const std::vector<BYTE>& payload) { return OnEnterData(payload.data(), static_cast<int>(payload.size())); }
    std::vector<int> SeatIds() const
    {
        std::vector<int> ids;
        for (const PlayerRecord& seat : m_seats)
            ids.push_back(seat.nUserId);
        return ids;
    }
};

const std::vector<Player> kTableOfFour = { { 1000, 0, 0, 0 }, { 1003, 1, 12, 0 }, { kOwnUser, kOwnChair, 0, 0 }, { 1004, 3, 12, 0 } };

TEST(HallEnterData, SeatsEachRecordOnItsChairAndMatchesTheOwnOne)
{
    EnterApp app;
    ASSERT_TRUE(app.Enter(EnterData(0, kTableOfFour, { { 2000, 1, 0, 1 } })));
    EXPECT_EQ(app.SeatIds(), (std::vector<int> { 1000, 1003, kOwnUser, 1004, 0, 0, 0, 0 }));
    EXPECT_EQ(app.m_table.nSeatedCount, 4);
    EXPECT_EQ(app.GetLooker(0)->nUserId, 2000);
    EXPECT_EQ(app.GetPlayerName(1003), "p1003");
    EXPECT_TRUE(app.IsLooker(2000));
}

TEST(HallEnterData, ARandomTableRoomDropsTheOthersMarkedRecords)
{
    const int kRandom = 1 << 6, kTableRequest = 1 << 1;
    const struct {
        int config;
        std::vector<int> seats;
        int seated;
    } cases[] = {
        { kRandom, { 1000, 0, kOwnUser, 0, 0, 0, 0, 0 }, 2 },
        { kRandom | kTableRequest, { 1000, 1003, kOwnUser, 1004, 0, 0, 0, 0 }, 4 },
        { 0, { 1000, 1003, kOwnUser, 1004, 0, 0, 0, 0 }, 4 },
    };
    for (const auto& c : cases) {
        EnterApp app;
        std::vector<Player> players = kTableOfFour;
        players[2].status = 12; // the own record stays, marked or not
        EXPECT_TRUE(app.Enter(EnterData(c.config, players, {}))) << c.config;
        EXPECT_EQ(app.SeatIds(), c.seats) << c.config;
        EXPECT_EQ(app.m_table.nSeatedCount, c.seated) << c.config;
    }
}

TEST(HallEnterData, ARecordOnNoChairIsSkipped)
{
    EnterApp app;
    ASSERT_TRUE(app.Enter(EnterData(0, { { 1000, 8, 0, 0 }, { kOwnUser, kOwnChair, 0, 0 }, { 1005, -1, 0, 0 } }, {})));
    EXPECT_EQ(app.SeatIds(), (std::vector<int> { 0, 0, kOwnUser, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(app.m_table.nSeatedCount, 1);
    EXPECT_EQ(app.FindPlayer(1005), nullptr);
}

TEST(HallEnterData, TheOwnRecordMustHaveTheCommandLinesChairAndLookOnFlag)
{
    const struct {
        std::vector<Player> seated, lookers;
        int lookOn;
        bool matches;
    } cases[] = {
        { { { kOwnUser, kOwnChair, 0, 0 } }, {}, 0, true },
        { { { kOwnUser, 1, 0, 0 } }, {}, 0, false },
        { { { kOwnUser, kOwnChair, 0, 1 } }, {}, 0, false },
        { { { 1000, kOwnChair, 0, 0 } }, { { kOwnUser, kOwnChair, 0, 1 } }, 1, true },
        { { { 1000, kOwnChair, 0, 0 } }, { { kOwnUser, kOwnChair, 0, 1 } }, 0, false },
        { { { 1000, kOwnChair, 0, 0 } }, {}, 0, false },
    };
    for (const auto& c : cases) {
        EnterApp app;
        app.m_bLookOn = c.lookOn;
        EXPECT_EQ(app.Enter(EnterData(0, c.seated, c.lookers)) != FALSE, c.matches);
    }
}

TEST(HallEnterData, MoreThanSixtyFourLookersFillTheSixtyFourRecords)
{
    std::vector<Player> lookers;
    for (int i = 0; i < 70; ++i)
        lookers.push_back({ 3000 + i, 0, 0, 1 });
    EnterApp app;
    app.Enter(EnterData(0, { { kOwnUser, kOwnChair, 0, 0 } }, lookers));
    EXPECT_EQ(app.GetLooker(63)->nUserId, 3063);
    EXPECT_EQ(app.FindPlayer(3064), nullptr);
    // The count names the records kept, so nobody walks past the list.
    EXPECT_EQ(app.m_table.nLookerCount, MAX_LOOKERS);
}

TEST(HallEnterData, LevelNamesStopAtTheFirstEmptyOneAndNeverPassTheirBytes)
{
    std::string threeNames = "二|三||五";
    EnterApp app;
    app.Enter(EnterData(0, { { kOwnUser, kOwnChair, 0, 0 } }, {}, &threeNames));
    EXPECT_EQ(app.GetLevelName(0), "二");
    EXPECT_EQ(app.GetLevelName(1), "三");
    EXPECT_EQ(app.GetLevelName(2), "");
    EXPECT_EQ(app.GetLevelName(3), "");

    // 360 bytes without a NUL, followed by the padding: the last name ends with the bytes.
    std::string full;
    for (int i = 0; full.size() < 360; ++i)
        full += "L" + std::to_string(i) + "|";
    full.resize(360);
    full.back() = 'x';
    EnterApp unterminated;
    unterminated.Enter(EnterData(0, { { kOwnUser, kOwnChair, 0, 0 } }, {}, &full));
    EXPECT_EQ(unterminated.GetLevelName(0), "L0");
    EXPECT_EQ(unterminated.GetLevelName(59), "L59");
    EXPECT_EQ(unterminated.GetLevelName(60), "");
}

TEST(HallEnterData, APayloadShorterThanItsRecordsChangesNothing)
{
    std::string names = "二";
    std::vector<std::vector<BYTE>> shortOnes;
    std::vector<BYTE> full = EnterData(0, kTableOfFour, { { 2000, 1, 0, 1 } });
    shortOnes.emplace_back(full.begin(), full.begin() + 619);
    shortOnes.emplace_back(full.begin(), full.begin() + 620 + 320 * 5 - 1);
    std::vector<BYTE> levels = EnterData(0, kTableOfFour, {}, &names);
    shortOnes.emplace_back(levels.begin(), levels.begin() + 620 + 320 * 4 + 359);
    std::vector<BYTE> negative = EnterData(0, {}, {});
    int32_t minus = -1;
    std::memcpy(&negative[kTableSeated], &minus, 4);
    shortOnes.push_back(negative);
    for (const std::vector<BYTE>& payload : shortOnes) {
        EnterApp app;
        app.m_seats[5].nUserId = 77;
        EXPECT_FALSE(app.Enter(payload)) << payload.size();
        EXPECT_EQ(app.SeatIds(), (std::vector<int> { 0, 0, 0, 0, 0, 77, 0, 0 })) << payload.size();
    }
}

TEST(HallEnvelope, IsTheWholeBlockTransformOfTheHallsKey)
{
    // FIPS-197 Appendix C.1; the test run's hall key begins with its key.
    const BYTE plain[16] = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff };
    const BYTE cipher[16] = { 0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a };
    BYTE out[16] = {};
    ASSERT_TRUE(EncodeHallData(16, plain, out));
    EXPECT_EQ(std::memcmp(out, cipher, 16), 0);
    BYTE back[16] = {};
    ASSERT_TRUE(DecodeHallData(16, cipher, back));
    EXPECT_EQ(std::memcmp(back, plain, 16), 0);

    for (int n : { 16, 32, 544 }) {
        std::vector<BYTE> data(n), sealed(n + 16, 0xEE), opened(n);
        for (int i = 0; i < n; ++i)
            data[i] = static_cast<BYTE>(i * 7);
        ASSERT_TRUE(EncodeHallData(n, data.data(), sealed.data())) << n;
        EXPECT_EQ(sealed[n], 0xEE) << "n bytes become n bytes";
        ASSERT_TRUE(DecodeHallData(n, sealed.data(), opened.data())) << n;
        EXPECT_EQ(opened, data) << n;
    }
    // A partial last block is padded into the next whole one; deciphering takes whole blocks only.
    const BYTE twenty[20] = {};
    EXPECT_EQ(vinq::net::SealHallData(twenty, sizeof twenty).size(), 32u);
    EXPECT_FALSE(DecodeHallData(20, cipher, back));
}

// The frame's side of the hall's WM_COPYDATA.
class CopyDataTest : public testing::Test {
protected:
    BOOL Deliver(uint32_t code, const std::vector<BYTE>& plain, HWND sender)
    {
        std::vector<BYTE> sealed = vinq::net::SealHallData(plain.data(), static_cast<int>(plain.size()));
        COPYDATASTRUCT copy { code, static_cast<DWORD>(sealed.size()), sealed.data() };
        return app.OnHallCopyData(sender, &copy, &sink);
    }
    HWND Hall() const { return app.m_hHallWnd; }
    static std::vector<BYTE> Record(std::initializer_list<int32_t> ints, size_t size)
    {
        std::vector<BYTE> bytes(size, 0);
        size_t at = 0;
        for (int32_t value : ints) {
            std::memcpy(&bytes[at], &value, 4);
            at += 4;
        }
        return bytes;
    }

    EnterApp app;
    RecordingSink sink;
};

TEST_F(CopyDataTest, TheHallsRecordsReachTheFrame)
{
    EXPECT_TRUE(Deliver(HALL_DATA_ENTER, EnterData(0, kTableOfFour, {}), Hall()));
    EXPECT_TRUE(Deliver(HALL_DATA_LOOKER_ADDED, Record({ 2000 }, 320), Hall()));
    EXPECT_TRUE(Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4096, 1003, kTable, 1 }, 16), Hall()));
    EXPECT_TRUE(Deliver(HALL_DATA_GAME_RECORD, Record({ 9 }, 48), Hall()));
    EXPECT_TRUE(Deliver(HALL_DATA_FRAME_RECORD, Record({ 8 }, 20), Hall()));
    EXPECT_EQ(sink.calls, (std::vector<std::string> { "enter", "looker 2000", "left 1003 chair 1", "game 48 9", "frame 32 8" }));
    EXPECT_TRUE(app.IsLooker(2000));
    // Other codes are the default procedure's.
    EXPECT_FALSE(Deliver(3, Record({ 1 }, 16), Hall()));
    EXPECT_FALSE(Deliver(HALL_DATA_SIGN_ANSWER, Record({ 1 }, 272), Hall()));
}

TEST_F(CopyDataTest, OnlyTheHallsWindowIsHeard)
{
    HWND other = IdToHandle<HWND>(4097);
    for (uint32_t code : { HALL_DATA_ENTER, HALL_DATA_LOOKER_ADDED, HALL_DATA_PLAYER_LEFT, HALL_DATA_GAME_RECORD, HALL_DATA_FRAME_RECORD }) {
        EXPECT_TRUE(Deliver(code, code == HALL_DATA_ENTER ? EnterData(0, kTableOfFour, {}) : Record({ 4096, 1003, kTable, 1 }, 320), other));
        EXPECT_TRUE(Deliver(code, Record({ 4096, 1003, kTable, 1 }, 320), nullptr));
    }
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(app.FindPlayer(1003), nullptr);
    // Before the command line names a hall, nobody is.
    app.m_hHallWnd = nullptr;
    EXPECT_TRUE(Deliver(HALL_DATA_GAME_RECORD, Record({ 9 }, 16), nullptr));
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(CopyDataTest, PayloadsNotOfWholeBlocksOrTooShortAreDropped)
{
    std::vector<BYTE> sealed = vinq::net::SealHallData(EnterData(0, kTableOfFour, {}).data(), 620 + 4 * 320);
    COPYDATASTRUCT copy { HALL_DATA_ENTER, static_cast<DWORD>(sealed.size() - 3), sealed.data() };
    EXPECT_TRUE(app.OnHallCopyData(Hall(), &copy, &sink));
    COPYDATASTRUCT empty { HALL_DATA_GAME_RECORD, 0, nullptr };
    EXPECT_TRUE(app.OnHallCopyData(Hall(), &empty, &sink));
    EXPECT_TRUE(Deliver(HALL_DATA_LOOKER_ADDED, Record({ 2000 }, 304), Hall()));
    EXPECT_TRUE(Deliver(HALL_DATA_ENTER, Record({}, 608), Hall()));
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(CopyDataTest, APlayerWhoLeftAnotherTableOrNoChairIsIgnored)
{
    Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4097, 1003, kTable, 1 }, 16), Hall());
    Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4096, 1003, kTable + 1, 1 }, 16), Hall());
    Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4096, 1003, kTable, 8 }, 16), Hall());
    Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4096, 1003, kTable, -1 }, 16), Hall());
    EXPECT_TRUE(sink.calls.empty());
    Deliver(HALL_DATA_PLAYER_LEFT, Record({ 4096, 1003, kTable, 7 }, 16), Hall());
    EXPECT_EQ(sink.calls, (std::vector<std::string> { "left 1003 chair 7" }));
}

TEST_F(CopyDataTest, ALookerTakesTheFirstFreeRecordAndNoneWhenAllAreUsedOrItNamesNobody)
{
    app.GetLooker(0)->nUserId = 1;
    // An empty record names nobody.
    Deliver(HALL_DATA_LOOKER_ADDED, Record({ 0 }, 320), Hall());
    Deliver(HALL_DATA_LOOKER_ADDED, Record({ 2000 }, 320), Hall());
    EXPECT_EQ(app.GetLooker(1)->nUserId, 2000);
    for (int i = 0; i < MAX_LOOKERS; ++i)
        app.GetLooker(i)->nUserId = 10 + i;
    Deliver(HALL_DATA_LOOKER_ADDED, Record({ 2001 }, 320), Hall());
    EXPECT_EQ(sink.calls, (std::vector<std::string> { "looker 2000" }));
    EXPECT_EQ(app.FindPlayer(2001), nullptr);
}

} // namespace
