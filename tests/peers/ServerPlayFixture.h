// The fixture of the play loop's tests through the tables: four players and a looker at the
// test description's table on a core in process, the records they send and the hand they play.
#pragma once

#include "peers/server/ServerPlay.h"
#include "peers/server/ServerTables.h"
#include "peers/server/ServerTribute.h"
#include "platform/base/Paths.h"
#include "tests/peers/CoreClients.h"
#include "tests/peers/HallTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vinq::peers;
namespace framework = vinq::framework;

static constexpr auto IntAt = &CoreClient::Get;

inline std::vector<BYTE> PlayRecord(int chair, const std::vector<int>& codes)
{
    std::vector<BYTE> record(kPlayRecordSize, 0);
    CoreClient::Put(record, kPlayChairOffset, chair);
    CoreClient::Put(record, 20, (chair + 3) % 4);
    for (int i = 0; i < HAND_SLOTS; ++i)
        CoreClient::Put(record, 64 + 4 * i, i < static_cast<int>(codes.size()) ? codes[i] : -1);
    return record;
}

// The 27 codes of a start record's own cards.
inline std::vector<int> Codes(const std::vector<BYTE>& record)
{
    std::vector<int> codes;
    for (int i = 0; i < 27; ++i)
        codes.push_back(IntAt(record, offsetof(StartInfo, nOwnCards) + 4 * i));
    return codes;
}

inline std::vector<BYTE> PassRecord(int chair)
{
    std::vector<BYTE> record(kPassRecordSize, 0);
    CoreClient::Put(record, kPassChairOffset, chair);
    return record;
}

// Through the tables: the waiting play gets an empty code 10 and the record reaches every
// client at the table, the sender included; a refused one reaches nobody.
class TableTricks : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        PlatformSetProgramDirectory(m_folder.Path());
        // User 1001 is a member.
        std::string text = TestDescription();
        const std::string first = "[user 1001]\nname = p1001\n";
        text.replace(text.find(first), first.size(), first + "member = 1\n");
        std::string error;
        ASSERT_TRUE(ParseDevDescription(text, "description.txt", &m_description, &error)) << error;
        ServerBehaviour behaviour;
        behaviour.seed = 7;
        Install(behaviour);
    }
    // The tables again with other behaviour, before anybody entered.
    void Install(const ServerBehaviour& behaviour)
    {
        m_tables.reset();
        m_tables = std::make_unique<ServerTables>(*m_core, m_description, behaviour);
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        m_tables.reset();
        PlatformSetProgramDirectory("");
    }
    ScratchFolder m_folder;
    DevDescription m_description;
    std::unique_ptr<ServerTables> m_tables;
    // Four players and a looker of chair 1 enter.
    void SeatFourAndALooker()
    {
        for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair) {
            m_players.push_back(&NewClient());
            EXPECT_TRUE(m_players.back()->Enter(1001 + chair, 7001, 3, chair));
        }
        m_players.push_back(&NewClient());
        EXPECT_TRUE(m_players.back()->Enter(1005, 7001, 3, 1, true));
    }
    // They start a hand; each one's start record.
    std::vector<Bytes> SeatAndStart()
    {
        SeatFourAndALooker();
        return StartAll();
    }
    std::vector<Bytes> StartAll()
    {
        return PressStart({ m_players.begin(), m_players.begin() + GUANDAN_CHAIRS }, m_players);
    }
    static Bytes Message(int code, const std::vector<BYTE>& data)
    {
        Bytes body(kTableMessageHead, 0);
        CoreClient::Put(body, 0, 7001);
        CoreClient::Put(body, 8, code);
        CoreClient::Put(body, 12, 1);
        CoreClient::Put(body, 16, static_cast<int>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        return body;
    }
    // The client's next table message of the code, passing over the others.
    bool NextTableMessage(const CoreClient& client, int code, Delivered* out)
    {
        while (NextOf(client, kTableNotifyCode, out))
            if (IntAt(out->data, 8) == code)
                return true;
        return false;
    }
    // A waiting table message of the chair; its reply code.
    int Act(int chair, int code, const std::vector<BYTE>& data)
    {
        int reply = 0;
        Bytes body;
        EXPECT_TRUE(m_players[chair]->Request(kTableMessageCode, Message(code, data), 5000, &reply, &body));
        return reply;
    }

    // The leader leads all his cards, one a trick, while the others pass; then his partner.
    // The passes of a lost chair come from the client of the actor's chair.
    void PlayOutAsADouble(const std::vector<Bytes>& records, int lost = -1, int actor = -1)
    {
        const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
        const int partner = (leader + 2) % 4;
        for (int chair : { leader, partner }) {
            const std::vector<int> hand = Codes(records[chair]);
            for (int code : hand) {
                ASSERT_EQ(Act(chair, kPlayCode, PlayRecord(chair, { code })), 10) << code;
                if (chair == partner && code == hand.back())
                    break;
                // The others pass, and the player who went out is skipped.
                for (int other = (chair + 3) % 4; other != chair; other = (other + 3) % 4) {
                    if (other == leader)
                        continue;
                    ASSERT_EQ(Act(other == lost ? actor : other, kPassCode, PassRecord(other)), 10) << other;
                }
            }
        }
    }

    std::vector<CoreClient*> m_players;
};

