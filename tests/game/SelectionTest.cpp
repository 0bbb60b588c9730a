// The own selection: clearing it, the mirror the partner watches (19840344), finding a
// chair's sprite, the rows of the seats, and the card gestures of the router.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "platform/media/SystemSound.h"
#include "rules/TableBase.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

constexpr int kSelectionMessage = 19840344;
constexpr int kTableMessageHead = 20;

class Selection : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        Start();
        // Effects go to the system calls, which keep a record.
        manager().GetSoundPlayer().DisableBass();
        vinq::media::TakeSystemSoundRecord();
        theApp.Table().info.nCurrentLevel = 4;
        theApp.connection.requests.clear();
    }
    // The bare records of 19840344 sent so far.
    std::vector<Bytes> SelectionRecords() const
    {
        std::vector<Bytes> records;
        for (const auto& request : theApp.connection.TableMessages(kSelectionMessage))
            records.emplace_back(request.body.begin() + kTableMessageHead, request.body.end());
        return records;
    }
    // The codes of the chair's selected cards in hand, in sprite order.
    std::vector<int> Raised(int chair = 0) const
    {
        std::vector<int> codes;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == chair && card->state == CARD_IN_HAND && card->selected)
                codes.push_back(card->code);
        }
        return codes;
    }
    int HitSounds()
    {
        int n = 0;
        for (const std::string& line : vinq::media::TakeSystemSoundRecord())
            n += line.find("[Snd_HitCard]") != std::string::npos;
        return n;
    }
    void SetFinished(int chair, int finished)
    {
        ImageEntity* badge = scene->GetSeatPanel(chair)->GetFinishBadge();
        if (finished)
            badge->Show();
        else
            badge->Hide();
    }
    // The own turn in a hand being played.
    void OwnTurn()
    {
        theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        theApp.Table().info.nTurnChair = 0;
    }
};

// The 140-byte record: chair, count, the codes, and 0xFF in every byte after them.
void ExpectRecord(const Bytes& record, int chair, const std::vector<int>& codes)
{
    ASSERT_EQ(record.size(), 140u);
    EXPECT_EQ(IntAt(record, 0), chair);
    EXPECT_EQ(IntAt(record, 4), static_cast<int>(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(IntAt(record, 8 + 4 * i), codes[i]) << "card " << i;
    for (size_t at = 8 + 4 * codes.size(); at < record.size(); ++at)
        EXPECT_EQ(record[at], 0xFF) << "byte " << at;
}

} // namespace

TEST_F(Selection, TheSelectionGoesToThePartnerOnlyOnTheOwnTurnWhenHeWatches)
{
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS), Card(13, CLUBS), Card(3, CLUBS) });
    scene->GetCard(1)->selected = 1;
    scene->GetCard(2)->selected = 1;
    scene->GetCard(3)->code = -1; // a hidden face is never sent
    scene->GetCard(3)->selected = 1;
    struct Case {
        const char* name;
        int state, turnChair, lookOn, roomOption, ownOut, partnerOut, sent;
    } cases[] = {
        { "partner out, own turn", 0x101, 0, 0, 0, 0, 1, 1 },
        { "room option, own turn", 0x101, 0, 0, 1, 0, 0, 1 },
        { "room option even once the own player is out", 0x101, 0, 0, 1, 1, 1, 1 },
        { "nobody out, no option", 0x101, 0, 0, 0, 0, 0, 0 },
        { "both out", 0x101, 0, 0, 0, 1, 1, 0 },
        { "another chair's turn", 0x101, 1, 0, 1, 0, 1, 0 },
        { "no hand in play", 0x1, 0, 0, 1, 0, 1, 0 },
        { "the tribute step", 0x10000001, 0, 0, 1, 0, 1, 0 },
        { "a looker", 0x101, 0, 1, 1, 0, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Table().info.nState = c.state;
        theApp.Table().info.nTurnChair = c.turnChair;
        theApp.m_bLookOn = c.lookOn;
        theApp.m_room.nOptions = c.roomOption;
        SetFinished(0, c.ownOut);
        SetFinished(2, c.partnerOut);
        theApp.connection.requests.clear();
        scene->SendSelection();
        const std::vector<Bytes> records = SelectionRecords();
        ASSERT_EQ(records.size(), static_cast<size_t>(c.sent));
        if (c.sent)
            ExpectRecord(records[0], 0, { Card(3, HEARTS), Card(13, CLUBS) });
    }
}

TEST_F(Selection, ClearingLowersTheRowThePlayerActsOnAndTellsAWatchingPartner)
{
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS) });
    DealTo(*scene, 2, { Card(5, SPADES), Card(6, HEARTS) }, 10);
    for (int i : { 0, 1, 10, 11 })
        scene->GetCard(i)->selected = 1;
    scene->GetCard(0)->marked = 1;
    scene->GetCard(0)->dragging = 1;

    scene->ClearSelection();
    EXPECT_TRUE(Raised(0).empty());
    EXPECT_EQ(scene->GetCard(0)->marked, 0);
    EXPECT_EQ(scene->GetCard(0)->dragging, 0);
    EXPECT_EQ(Raised(2).size(), 2u) << "the partner's row stays while the own player plays";
    EXPECT_TRUE(SelectionRecords().empty()) << "nobody watches";

    // Out of the hand, the player acts on the partner's row; the empty selection is his.
    scene->GetCard(0)->selected = 1;
    SetFinished(0, 1);
    SetFinished(2, 1);
    scene->ClearSelection();
    EXPECT_TRUE(Raised(2).empty());
    EXPECT_EQ(Raised(0).size(), 1u);
    std::vector<Bytes> records = SelectionRecords();
    ASSERT_EQ(records.size(), 1u);
    ExpectRecord(records[0], 0, {});

    SetFinished(0, 0);
    SetFinished(2, 0);
    theApp.m_room.nOptions = 1;
    theApp.connection.requests.clear();
    scene->ClearSelection();
    records = SelectionRecords();
    ASSERT_EQ(records.size(), 1u) << "the room shows every selection";
    ExpectRecord(records[0], 0, {});
}

TEST_F(Selection, FindSpriteTakesTheCodeInAnyStateThenTheFirstCardInHand)
{
    DealTo(*scene, 1, { Card(9, SPADES), Card(3, HEARTS) }, 20);
    scene->GetCard(40)->owner = 1;
    scene->GetCard(40)->code = Card(7, CLUBS);
    scene->GetCard(40)->state = CARD_PLAYED;
    EXPECT_EQ(scene->FindSprite(1, Card(3, HEARTS)), scene->GetCard(21));
    EXPECT_EQ(scene->FindSprite(1, Card(7, CLUBS)), scene->GetCard(40)) << "a played card too";
    EXPECT_EQ(scene->FindSprite(1, Card(1, CLUBS)), scene->GetCard(20)) << "unknown: the first card in hand";
    EXPECT_EQ(scene->FindSprite(1, -1), scene->GetCard(20));
    EXPECT_EQ(scene->FindSprite(3, Card(1, CLUBS)), nullptr);
}

TEST_F(Selection, TheLevelHeartIsTheHeartOfTheLevelsPoint)
{
    theApp.Table().info.nCurrentLevel = 4;
    EXPECT_TRUE(scene->IsLevelHeart(Card(4, HEARTS)));
    EXPECT_TRUE(scene->IsLevelHeart(Card(4, HEARTS, 1)));
    EXPECT_FALSE(scene->IsLevelHeart(Card(4, SPADES)));
    EXPECT_FALSE(scene->IsLevelHeart(Card(5, HEARTS)));
    EXPECT_FALSE(scene->IsLevelHeart(SMALL_JOKER));
    EXPECT_FALSE(scene->IsLevelHeart(-1));
    EXPECT_FALSE(scene->IsLevelHeart(200));
}

TEST_F(Selection, RowsAreNumberedByLevelAndCounted)
{
    theApp.Table().info.nCurrentLevel = 4;
    DealTo(*scene, 1, { Card(13, SPADES), Card(4, CLUBS), Card(2, HEARTS), BIG_JOKER }, 30);
    for (int i = 30; i < 34; ++i)
        scene->GetCard(i)->position = 7;
    DealTo(*scene, 0, { Card(9, SPADES), Card(3, HEARTS), Card(5, CLUBS) });
    scene->GetCard(0)->position = 5;

    theApp.Table().info.nState = 0;
    scene->RefreshHandRow(1);
    std::map<int, int> byPosition;
    for (int i = 30; i < 34; ++i) {
        EXPECT_EQ(scene->GetCard(i)->rowCount, 4);
        byPosition[scene->GetCard(i)->position] = scene->GetCard(i)->code;
    }
    EXPECT_EQ(byPosition, (std::map<int, int> { { 0, Card(2, HEARTS) }, { 1, Card(13, SPADES) }, { 2, Card(4, CLUBS) }, { 3, BIG_JOKER } }));
    EXPECT_EQ(scene->GetSeatCounter(1)->GetValue(), 4u);
    EXPECT_EQ(scene->GetSeatPanel(1)->GetNameNumber(), 0) << "no game running";

    theApp.Table().info.nState = static_cast<int>(TABLE_STATE_RUNNING);
    scene->RefreshHandRow(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene->GetCard(i)->rowCount, 4) << "one slot more than cards";
    EXPECT_EQ(scene->GetCard(0)->position, 5) << "the own positions stay";
    EXPECT_EQ(scene->GetSeatCounter(0)->GetValue(), 3u);
    EXPECT_EQ(scene->GetSeatPanel(0)->GetNameNumber(), 3);
}
