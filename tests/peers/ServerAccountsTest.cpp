// The stand-in server's accounts through its requests: the safe box and its challenge, the
// transfers with the room's silver bounds, and the props purchase with its texts and limits.
#include "tests/peers/ServerTablesFixture.h"

#include "platform/base/Gbk.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAccountsTable = 5;

// The accounts differ in what the tests need of them: 2001 and 2004 have a protect number, 2002
// and 2003 have none, and 2003 alone is a member. The leading zeros of 0042 carry no weight, since
// 2004 buys with the number 42.
std::string AccountUsers()
{
    return Utf8(u8"[table 7001 5]\nseats = 2001 2002 2003 2004\n"
                u8"[user 2001]\nname = a1\nsilver = 5000\nsafebox = 100000\nprotect = 12345678\nscore = -5\nlevel = 3\n"
                u8"[user 2002]\nname = a2\nsilver = 800\nsafebox = 10000\nlevel = 2\n"
                u8"[user 2003]\nname = a3\nsafebox = 5000000\nmember = 1\n"
                u8"[user 2004]\nname = a4\nsafebox = 50000\nprotect = 0042\nscore = 12\nlevel = 1\n");
}

// The tests read the answer back at these same offsets, so request and answer share one 324-byte
// layout. The chair at offset 16 stays 0 here, so an answer that names chair 3 shows that the
// server filled it in.
Bytes Purchase(int claimedUser, int propsId, int password, int source = 0)
{
    Bytes body(324, 0);
    ScriptedClient::Put(body, 4, claimedUser);
    ScriptedClient::Put(body, 8, kRoom);
    ScriptedClient::Put(body, 12, kAccountsTable);
    ScriptedClient::Put(body, 24, propsId);
    ScriptedClient::Put(body, 28, password);
    ScriptedClient::Put(body, 36, source);
    return body;
}

// The default answer of 0 serves accounts without a protect number, which are asked no challenge.
Bytes Transfer(int amount, int answer = 0)
{
    Bytes body(112, 0);
    ScriptedClient::Put(body, 20, amount);
    ScriptedClient::Put(body, 24, answer);
    return body;
}

// Reads up to the first zero byte, so data must reach past offset and hold a zero after it.
std::string TextAt(const Bytes& data, size_t offset) { return reinterpret_cast<const char*>(data.data() + offset); }

class AccountsTest : public TablesTest {
protected:
    // Chair n is taken by user 2001 + n and m_players keeps that order, so m_players[2] is user
    // 2003. A failed ASSERT here keeps the test body from running with a seat missing.
    void SetUp() override
    {
        TablesTest::SetUp();
        Install({}, AccountUsers());
        for (int chair = 0; chair < kTableChairs; ++chair) {
            ScriptedClient& player = NewScripted();
            ScriptedReply entered = player.Enter({ 2001 + chair, kRoom, kAccountsTable, chair, false, {} });
            ASSERT_EQ(entered.code, framework::kReplyEnteredEmpty) << chair;
            m_players.push_back(&player);
        }
        m_looker = &NewScripted();
        // The looker names chair 0, which user 2001 already holds, so both get answers with chair
        // 0 and the user id tells their purchases apart.
        ASSERT_EQ(m_looker->Enter({ 1005, kRoom, kAccountsTable, 0, true, {} }).code, framework::kReplyEnteredEmpty);
    }
    // The purchase's answer, as the other clients at the table see it.
    ScriptedPush BuyAndSee(ScriptedClient& buyer, const Bytes& body)
    {
        // Sent without waiting for a reply, because the answer comes as a push of the same code.
        EXPECT_TRUE(buyer.Send(kPropsPurchaseCode, body));
        ScriptedPush answer;
        EXPECT_TRUE(buyer.WaitPush(kPropsPurchaseCode, &answer));
        std::vector<ScriptedClient*> others = m_players;
        others.push_back(m_looker);
        // Taking the push from the other clients also clears the way for the next call: one left
        // behind would be compared with the following purchase's answer.
        for (ScriptedClient* other : others) {
            ScriptedPush seen;
            if (other == &buyer)
                continue;
            EXPECT_TRUE(other->WaitPush(kPropsPurchaseCode, &seen));
            EXPECT_EQ(seen.data, answer.data);
        }
        return answer;
    }
    int SafeBox(ScriptedClient& client)
    {
        // The checks are EXPECTs because an ASSERT cannot stand in a function that returns a
        // value. The balance is the number at offset 4 of the record.
        ScriptedReply record = client.Request(framework::kRequestOpenSafeBox, Bytes(76, 0));
        EXPECT_EQ(record.code, 10);
        EXPECT_EQ(record.data.size(), 32u);
        return ScriptedClient::IntAt(record.data, 4);
    }

    std::vector<ScriptedClient*> m_players;
    ScriptedClient* m_looker { nullptr };
};

TEST_F(AccountsTest, PropsAreBoughtFromTheSafeBoxBehindThePasswordWithTheClientsTexts)
{
    // User 2002 has no protect number, so -1 passes for him and the purchase fails on money
    // instead: 10000 against a price of 18000. In the two sales, 2001's score goes from -5 to 0
    // and 2004's from 12 to 30. Refusals expect score and level 0, even for 2001, whose level is
    // 3.
    const struct {
        int buyer; // chair, or -1 for the looker
        int propsId, password;
        bool success;
        const char8_t* text;
        int score, level;
        const char* levelName;
    } cases[] = {
        { -1, 1, -1, false, u8"旁观无法购买道具。", 0, 0, "" },
        { 0, 1, -1, false, u8"保护密码不能为空！", 0, 0, "" },
        { 0, 1, 1234, false, u8"保护密码与登记的不匹配", 0, 0, "" },
        { 1, 1, -1, false, u8"银子不够。", 0, 0, "" },
        { 0, 1, 12345678, true, u8"", 0, 3, "5" },
        { 3, 2, 42, true, u8"", 30, 1, "3" },
    };
    for (const auto& c : cases) {
        ScriptedClient& buyer = c.buyer < 0 ? *m_looker : *m_players[c.buyer];
        const std::string text = Utf8(c.text);
        // The ids of the body are not the buyer's: the server takes his from the connection.
        ScriptedPush answer = BuyAndSee(buyer, Purchase(1001, c.propsId, c.password, 1));
        const int uid = c.buyer < 0 ? 1005 : 2001 + c.buyer;
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 4), uid) << text;
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 16), c.buyer < 0 ? 0 : c.buyer);
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 24), c.propsId);
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 28), 0) << "the password never goes to the table";
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 36), 1) << "the source comes back";
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 40) != 0, c.success) << text;
        EXPECT_EQ(TextAt(answer.data, 44), Utf8ToGbk(text)) << text;
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 300), c.score) << text;
        EXPECT_EQ(TextAt(answer.data, 304), c.levelName) << text;
        EXPECT_EQ(ScriptedClient::IntAt(answer.data, 320), c.level) << text;
    }
    // Only the last of 2001's three tries costs anything, which leaves 82000.
    EXPECT_EQ(SafeBox(*m_players[0]), 100000 - 18000);
    EXPECT_EQ(SafeBox(*m_players[3]), 50000 - 38000);
    EXPECT_EQ(SafeBox(*m_players[1]), 10000) << "a failed purchase takes nothing";
}

TEST_F(AccountsTest, AUserWithoutPasswordSpendsAtMostTheDailyLimit)
{
    // Members pay 30400 for props 2: 65 purchases fit below 2,000,000, the 66th does not.
    PlatformClock::UseManual();
    ScriptedClient& member = *m_players[2];
    // The clock stands still, so these purchases fall on one day however long the loop takes. They
    // add up to 1,976,000, and one more would make 2,006,400.
    for (int i = 0; i < 65; ++i)
        ASSERT_NE(ScriptedClient::IntAt(BuyAndSee(member, Purchase(2003, 2, -1)).data, 40), 0) << i;
    // The safe box still holds 3,024,000 at this point, so it is the limit that refuses and not
    // the balance.
    ScriptedPush refused = BuyAndSee(member, Purchase(2003, 2, -1));
    EXPECT_EQ(ScriptedClient::IntAt(refused.data, 40), 0);
    EXPECT_EQ(TextAt(refused.data, 44), Utf8ToGbk(Utf8(u8"扣除支付金额失败，请重试！")));
    PlatformClock::Advance(24 * 3600 * 1000ULL);
    EXPECT_NE(ScriptedClient::IntAt(BuyAndSee(member, Purchase(2003, 2, -1)).data, 40), 0) << "a new day";
    // The 66 paid purchases are the 65 of the first day and the one of the next; the refused one
    // between them took nothing.
    EXPECT_EQ(SafeBox(member), 5000000 - 66 * 30400);
}

TEST_F(AccountsTest, TheSafeBoxAsksItsChallengeOnceAndMovesSilverWithinTheRoomsBounds)
{
    ScriptedClient& guarded = *m_players[0];
    ScriptedClient& open = *m_players[1];
    EXPECT_EQ(open.Request(framework::kRequestQuerySafeBox, Bytes(76, 0)).code, 60000) << "no protection password";
    ScriptedReply query = guarded.Request(framework::kRequestQuerySafeBox, Bytes(76, 0));
    ASSERT_EQ(query.code, 10);
    ASSERT_EQ(query.data.size(), 24u);
    EXPECT_EQ(ScriptedClient::IntAt(query.data, 0), 2001);
    const int check = ScriptedClient::IntAt(query.data, 4);
    // A number below 100000000 splits into two groups of four digits, which are added to those of
    // the password. For a challenge of 20000003 the groups are 2000 and 3, and the answer is 1234
    // + 5678 + 2000 + 3 = 8915.
    ASSERT_GE(check, 0);
    ASSERT_LT(check, 100000000);
    // 12345678 is the groups 1234 and 5678.
    const int answer = 1234 + 5678 + check / 10000 + check % 10000;
    // The wrong answer uses the challenge up, so the right one sent after it gets the same 1011.
    EXPECT_EQ(guarded.Request(framework::kRequestWithdraw, Transfer(3000, answer + 1)).code, 1011);
    EXPECT_EQ(guarded.Request(framework::kRequestWithdraw, Transfer(3000, answer)).code, 1011)
        << "a challenge answers once";
    // Only a new query gives a challenge that can still be answered; 6912 is the password's part,
    // 1234 + 5678.
    query = guarded.Request(framework::kRequestQuerySafeBox, Bytes(76, 0));
    const int next = ScriptedClient::IntAt(query.data, 4);
    EXPECT_EQ(guarded.Request(framework::kRequestWithdraw, Transfer(3000, 6912 + next / 10000 + next % 10000)).code, 10);
    EXPECT_EQ(SafeBox(guarded), 97000);

    // The bounds are written only now, since the withdrawal above takes 2001 from 5000 to 8000
    // silver, far over this maximum.
    WriteSettings("[MaxSilver]\n7001=1500\n[MinSilver]\n7001=500\n");
    // The rows depend on their order, as 2002's silver carries over. From 800, withdrawing 800
    // would give 1600, over 1500, and depositing 301 would leave 499, under 500. Depositing 300
    // leaves exactly 500 and withdrawing 1000 then gives exactly 1500, so both bounds are
    // themselves allowed. A bound that refuses comes back as the value.
    const struct {
        ScriptedClient* client;
        int code;
        Bytes body;
        int reply, value;
    } transfers[] = {
        { &open, framework::kRequestWithdraw, Transfer(20000), 60005, 0 },
        { &open, framework::kRequestWithdraw, Transfer(800), 211425, 1500 },
        { &open, framework::kRequestDeposit, Transfer(900), 60005, 0 },
        { &open, framework::kRequestDeposit, Transfer(301), 211424, 500 },
        { &open, framework::kRequestDeposit, Transfer(300), 10, 0 },
        { &open, framework::kRequestWithdraw, Transfer(1000), 10, 0 },
        { &open, framework::kRequestDeposit, Transfer(0), vinq::peers::kReplyRefused, 0 },
    };
    for (const auto& t : transfers) {
        ScriptedReply reply = t.client->Request(t.code, t.body);
        EXPECT_EQ(reply.code, t.reply) << t.code << " of " << ScriptedClient::IntAt(t.body, 20);
        EXPECT_EQ(ScriptedClient::IntAt(reply.data, 0), t.value);
    }
    EXPECT_EQ(SafeBox(open), 10000 + 300 - 1000);
    // A player who pressed start moves nothing.
    ASSERT_TRUE(open.Send(framework::kRequestStartGame, Identity(32)));
    // Waiting for the push makes sure the start is processed before the deposit. With 1500 silver
    // a deposit of 100 would stay within the bounds, so only the start can be what refuses it.
    ScriptedPush started;
    ASSERT_TRUE(open.WaitPush(framework::kRequestStartGame, &started));
    EXPECT_EQ(open.Request(framework::kRequestDeposit, Transfer(100)).code, 211421);
}

TEST_F(AccountsTest, RewardsAndAllowancesCreditNothingTheServerDidNotDecide)
{
    ScriptedClient& player = *m_players[1];
    Bytes claim(192, 0);
    ScriptedClient::Put(claim, 20, 100000);
    EXPECT_EQ(player.Request(framework::kRequestSilverReward, claim).code, 10);
    EXPECT_TRUE(LogHas("a reward of 100000 claimed, none credited"));
    WriteSettings("[MaxSilver]\n7001=1000\n");
    // The player's 800 silver is under the new maximum, so the refusal shows that the claimed
    // 100000 is counted against it although it would not be credited.
    ScriptedReply over = player.Request(framework::kRequestSilverReward, claim);
    EXPECT_EQ(over.code, 211425);
    EXPECT_EQ(ScriptedClient::IntAt(over.data, 0), 1000);
    ScriptedReply allowance = player.Request(framework::kRequestClaimAllowance, Bytes(104, 0));
    EXPECT_EQ(allowance.code, 10);
    // Success with four zero bytes: the claim is accepted and grants 0.
    EXPECT_EQ(allowance.data, Bytes(4, 0));
    EXPECT_EQ(player.Request(framework::kRequestClaimAllowanceWithId, Bytes(136, 0)).code, 10);
    ScriptedReply config = player.Request(framework::kRequestAllowanceConfig, Bytes(320, 0));
    EXPECT_EQ(config.code, 10);
    EXPECT_EQ(config.data.size(), 124u);
    // This client is connected but has sent no enter request, so the server has no user to look an
    // account up for.
    ScriptedClient& stranger = NewScripted();
    EXPECT_EQ(stranger.Request(framework::kRequestOpenSafeBox, Bytes(76, 0)).code, vinq::peers::kReplyRefused)
        << "no account before enter";
}

} // namespace
