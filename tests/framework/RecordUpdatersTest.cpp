#include "tests/support/TestBody.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kOwnUser = 5;
constexpr int kGameId = 1070900;

using Body = TestBody;

class RecordsApp : public CStateGameApp {
public:
    RecordsApp()
    {
        m_nUserId = kOwnUser;
        m_nGameId = kGameId;
        m_nChairNo = 3;
        m_nTableNo = 4;
        Seat(3, kOwnUser, "我");
        Seat(1, 20, "甲");
    }
    void Seat(int chair, int userId, const char* name)
    {
        m_seats[chair] = {};
        m_seats[chair].nUserId = userId;
        m_seats[chair].nChairNo = chair;
        std::strcpy(m_seats[chair].szName, name);
    }
    BYTE* GetGameDataBuffer(int* pnSize) override
    {
        *pnSize = kReported;
        return buffer;
    }
    using CGameApp::m_bGameDataReceived;

    static constexpr int kReported = 16;
    // Larger than reported: what lies beyond must stay untouched.
    BYTE buffer[24] {};
};

struct Guard {
    const char* what;
    std::function<void(Body&)> change;
    bool applies;
};

} // namespace

TEST(RecordUpdaters, RechargeAndScoreUpdateChangeOnlyTheirOwnSeatInThisGame)
{
    const int chairOffsets[] = { 112, 152 };
    for (int chairOffset : chairOffsets) {
        const Guard guards[] = {
            { "valid", [](Body&) { }, true },
            { "chair 8", [&](Body& b) { b.Int(chairOffset, 8); }, false },
            { "chair -1", [&](Body& b) { b.Int(chairOffset, -1); }, false },
            { "another user on the chair", [](Body& b) { b.Int(0, 21); }, false },
            { "kind not 2", [](Body& b) { b.Int(4, 1); }, false },
            { "another game", [](Body& b) { b.Int(12, kGameId + 1); }, false },
            { "selector 2", [](Body& b) { b.Int(8, 2); }, false },
            { "short of the chair", [&](Body& b) { b.Resize(chairOffset + 3); }, false },
        };
        for (const Guard& guard : guards) {
            RecordsApp app;
            Body body(chairOffset + 4);
            body.Int(0, 20).Int(4, 2).Int(8, 0).Int(12, kGameId).Int(24, 888).Int(chairOffset, 1);
            guard.change(body);
            if (chairOffset == 112)
                app.OnRecharge(body.Data(), body.Length());
            else
                app.OnScoreUpdate(body.Data(), body.Length());
            EXPECT_EQ(app.GetSeat(1)->nSilver, guard.applies ? 888 : 0) << guard.what << " at " << chairOffset;
        }
    }
    RecordsApp app;
    Body score(116);
    score.Int(0, 20).Int(4, 2).Int(8, 1).Int(12, kGameId).Int(24, -30).Int(112, 1);
    app.OnRecharge(score.Data(), score.Length());
    EXPECT_EQ(app.GetSeat(1)->nScore, -30) << "selector 1 sets the score";
    EXPECT_EQ(app.GetSeat(1)->nSilver, 0);
}

TEST(RecordUpdaters, AGameElsewhereAddsToTheSeatsScore)
{
    const Guard guards[] = {
        { "valid", [](Body&) { }, true },
        { "chair 8", [](Body& b) { b.Int(8, 8); }, false },
        { "another user on the chair", [](Body& b) { b.Int(0, 21); }, false },
        { "short", [](Body& b) { b.Resize(15); }, false },
    };
    for (const Guard& guard : guards) {
        RecordsApp app;
        app.GetSeat(1)->nScore = 10;
        Body body(16);
        body.Int(0, 20).Int(8, 1).Int(12, -4);
        guard.change(body);
        app.OnOtherGameResult(body.Data(), body.Length());
        EXPECT_EQ(app.GetSeat(1)->nScore, guard.applies ? 6 : 10) << guard.what;
    }
}

TEST(RecordUpdaters, MembershipAndClothesAnswerWhetherTheRecordChanged)
{
    RecordsApp app;
    auto member = [&](int userId, int chair, int flag, int length = 12) {
        Body body(12);
        body.Int(0, userId).Int(4, chair).Int(8, flag);
        return app.OnMemberChanged(body.Data(), length);
    };
    EXPECT_TRUE(member(20, 1, 1));
    EXPECT_EQ(app.IsPlayerMember(20), 1);
    EXPECT_FALSE(member(20, 1, 7)) << "already a member";
    EXPECT_FALSE(member(20, 2, 0)) << "not his chair";
    EXPECT_FALSE(member(20, 1, 0, 11)) << "short";
    EXPECT_FALSE(member(99, 1, 0)) << "unknown";
    EXPECT_EQ(app.IsPlayerMember(20), 1);
    EXPECT_TRUE(member(20, 1, 0));
    EXPECT_EQ(app.IsPlayerMember(20), 0);

    auto clothes = [&](int userId, int chair, int id) {
        Body body(12);
        body.Int(0, userId).Int(4, chair).Int(8, id);
        return app.OnNewClothes(body.Data(), body.Length());
    };
    EXPECT_TRUE(clothes(20, 1, 4));
    EXPECT_EQ(app.GetSeat(1)->nClothesId, 4);
    EXPECT_FALSE(clothes(20, 1, 4)) << "unchanged";
    EXPECT_FALSE(clothes(20, 1, -1));
    EXPECT_FALSE(clothes(20, 8, 5));
    EXPECT_EQ(app.GetSeat(1)->nClothesId, 4);
}

TEST(RecordUpdaters, SeatNamesChangeWhereTheEntryMatchesTheSeat)
{
    RecordsApp app;
    Body body(2 * 52);
    body.Int(0, 0).Text(4, "无人");
    body.Int(52, 20).Text(56, "新名字");
    app.UpdateSeatNames(body.Data(), body.Length());
    EXPECT_TRUE(app.GetSeatName(0).IsEmpty()) << "an empty seat takes no name";
    EXPECT_EQ(app.GetSeatName(1), "新名字");
    EXPECT_EQ(app.GetSeatName(3), "我") << "past the body's end";

    Body other(52);
    other.Int(0, 99).Text(4, "别人");
    app.Seat(0, 98, "原名");
    app.UpdateSeatNames(other.Data(), other.Length());
    EXPECT_EQ(app.GetSeatName(0), "原名");
}

TEST(RecordUpdaters, ARandomTableRefillsTheSeatsFromTheBriefs)
{
    auto assigned = [](int n, int ids) {
        Body body(64 + 136 * ids);
        body.Int(4, 12).Int(8, n);
        for (int i = 0; i < ids; ++i)
            body.Brief(64 + 136 * i, 30 + i, i, "某人").Int(12 + 4 * i, 30 + i);
        return body;
    };
    RecordsApp app;
    Body body = assigned(2, 2);
    body.Int(16, kOwnUser);
    app.OnRandomTableAssigned(body.Data(), body.Length());
    EXPECT_EQ(app.GetChairNo(), 1) << "the index of the own id";
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.m_table.nTableNo, 12);
    EXPECT_EQ(app.m_table.nSeatedCount, 2);
    EXPECT_EQ(app.GetSeatUserId(0), 30);
    EXPECT_EQ(app.GetSeatUserId(1), 31);
    EXPECT_EQ(app.GetSeatUserId(3), 0) << "every seat cleared first";

    struct Bad {
        const char* what;
        int n, ids, length;
    };
    const Bad bads[] = {
        { "n above 8", 9, 9, 64 + 136 * 9 },
        { "briefs past the end", 2, 2, 64 + 136 * 2 - 1 },
        { "negative n", -1, 0, 64 },
        { "short of the count", 0, 0, 11 },
    };
    for (const Bad& bad : bads) {
        RecordsApp untouched;
        Body b = assigned(bad.n, bad.ids);
        untouched.OnRandomTableAssigned(b.Data(), bad.length);
        EXPECT_EQ(untouched.GetTableNo(), 4) << bad.what;
        EXPECT_EQ(untouched.GetSeatUserId(3), kOwnUser) << bad.what;
    }
}

TEST(RecordUpdaters, AMovedTablePutsEachBriefOnItsOwnChair)
{
    RecordsApp app;
    Body body(68 + 136 * 2);
    body.Int(8, 40).Int(12, 6).Int(16, 2).Brief(68, kOwnUser, 6, "我").Brief(68 + 136, 44, 9, "越界");
    app.OnTableChanged(body.Data(), body.Length());
    EXPECT_EQ(app.GetTableNo(), 40);
    EXPECT_EQ(app.GetChairNo(), 6);
    EXPECT_EQ(app.GetSeatUserId(6), kOwnUser);
    EXPECT_EQ(app.GetSeatUserId(1), 0);
    EXPECT_EQ(app.FindPlayer(44), nullptr) << "chair 9 is skipped";

    RecordsApp untouched;
    untouched.OnTableChanged(body.Data(), body.Length() - 1);
    EXPECT_EQ(untouched.GetTableNo(), 4);
}

TEST(RecordUpdaters, EnterGameDataTakesTheBriefsAndAtMostTheBuffersSizeOfGameData)
{
    auto reply = [](int n, int briefs, int gameData) {
        Body body(60 + 136 * briefs + gameData);
        body.Int(8, n);
        for (int i = 0; i < briefs; ++i)
            body.Brief(60 + 136 * i, i == 1 ? kOwnUser : 50 + i, i, "座");
        for (int i = 0; i < gameData; ++i)
            body.Text(60 + 136 * briefs + i, std::string(1, static_cast<char>(i + 1)));
        return body;
    };
    {
        RecordsApp app;
        app.m_bGameDataReceived = 1;
        Body exact = reply(2, 2, 0);
        app.OnEnterGameData(exact.Data(), exact.Length());
        EXPECT_EQ(app.GetSeatUserId(0), 50);
        EXPECT_EQ(app.GetSeat(0)->nSilver, 5000);
        EXPECT_EQ(app.GetSeatUserId(1), 20) << "the own brief is skipped";
        EXPECT_EQ(app.IsGameDataReceived(), 1) << "no game data: the flag stays";
        EXPECT_EQ(app.buffer[0], 0);
    }
    {
        RecordsApp app;
        Body longer = reply(1, 1, 20);
        app.OnEnterGameData(longer.Data(), longer.Length());
        EXPECT_EQ(app.IsGameDataReceived(), 1);
        EXPECT_EQ(app.buffer[0], 1);
        EXPECT_EQ(app.buffer[RecordsApp::kReported - 1], RecordsApp::kReported);
        EXPECT_EQ(app.buffer[RecordsApp::kReported], 0) << "at most the buffer's size";
    }
    {
        RecordsApp app;
        app.m_bLookOn = 1;
        app.m_bGameDataReceived = 1;
        Body data = reply(0, 0, 4);
        app.OnEnterGameData(data.Data(), data.Length());
        EXPECT_EQ(app.IsGameDataReceived(), 0) << "a looker";
        EXPECT_EQ(app.buffer[3], 4);
    }
    struct Bad {
        const char* what;
        int n, briefs, cut;
    };
    const Bad bads[] = { { "n above 8", 9, 9, 0 }, { "briefs past the end", 2, 1, 0 }, { "short of the count", 0, 0, 49 } };
    for (const Bad& bad : bads) {
        RecordsApp app;
        Body body = reply(bad.n, bad.briefs, 8);
        app.OnEnterGameData(body.Data(), bad.cut ? 60 - bad.cut : body.Length());
        EXPECT_EQ(app.GetSeatUserId(0), 0) << bad.what;
        EXPECT_EQ(app.IsGameDataReceived(), 0) << bad.what;
        EXPECT_EQ(app.buffer[0], 0) << bad.what;
    }
    RecordsApp app;
    app.OnEnterGameData(nullptr, 100);
    EXPECT_EQ(app.GetSeatUserId(3), kOwnUser);
}

TEST(RecordUpdaters, SafeBoxTransfersNeedASilverRoomWithTheBitAndASeat)
{
    RecordsApp app;
    EXPECT_FALSE(app.IsSafeBoxTransferAllowed());
    app.m_room.nOptions = ROOM_OPTION_SILVER;
    EXPECT_FALSE(app.IsSafeBoxTransferAllowed());
    app.m_room.nConfig = ROOM_CONFIG_SAFEBOX_IN_GAME;
    EXPECT_TRUE(app.IsSafeBoxTransferAllowed());
    app.m_bLookOn = 1;
    EXPECT_FALSE(app.IsSafeBoxTransferAllowed());
}
