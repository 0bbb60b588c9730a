// The table restored from a snapshot: faces, owners, rows and views, the own row arranged, the
// seats' places, and the records no seat could hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/ImageEntity.h"
#include "game/Chairs.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "rules/CardTable.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

class Restore : public TableSceneTest {
protected:
    // Cards 0..26 to chair 0 (faces known), 27..53 to chair 1, 54..80 to chair 2 and
    // 81..107 to chair 3, faces hidden, as the server sends them to chair 0.
    void DealSnapshot(int level)
    {
        TableSnapshot& table = theApp.Table();
        table.info.nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
        table.info.nCurrentLevel = level;
        for (int i = 0; i < CARD_COUNT; ++i) {
            CardRecord& record = table.cards[i];
            const int chair = i / 27;
            record.nCode = chair == 0 ? i : -1;
            record.nState = CARD_IN_HAND;
            record.nOwner = chair;
            record.nDeckPos = i % 27;
            record.nOwnerCount = 27;
        }
    }
    std::vector<int> OwnRowCodes()
    {
        std::vector<const CardSprite*> own;
        for (int i = 0; i < CARD_COUNT; ++i)
            if (scene->GetCard(i)->owner == theApp.GetChairNo() && scene->GetCard(i)->state == CARD_IN_HAND)
                own.push_back(scene->GetCard(i));
        std::sort(own.begin(), own.end(), [](const CardSprite* a, const CardSprite* b) { return a->position < b->position; });
        std::vector<int> codes;
        for (const CardSprite* card : own)
            codes.push_back(card->code);
        return codes;
    }
};

} // namespace

TEST_F(Restore, FacesOwnersViewsAndTheOwnRowSortedByPoint)
{
    Start();
    DealSnapshot(4);
    scene->RestoreTable();

    EXPECT_EQ(scene->AreCardsClickable(), 1);
    EXPECT_EQ(theCardTable.GetCurrentLevel(), 4);
    for (int i = 0; i < CARD_COUNT; ++i) {
        SCOPED_TRACE(i);
        const CardSprite* card = scene->GetCard(i);
        const int chair = i / 27;
        EXPECT_EQ(card->owner, chair);
        EXPECT_EQ(card->view, chair);
        EXPECT_EQ(card->state, CARD_IN_HAND);
        EXPECT_EQ(card->code, chair == 0 ? i : -1);
        // The own row holds one place more than cards: the free place behind a group.
        EXPECT_EQ(card->rowCount, chair == 0 ? 28 : 27);
        EXPECT_TRUE(card->GetImage()->IsVisible());
    }
    for (int chair = 1; chair < 4; ++chair) {
        std::vector<int> positions;
        for (int i = 27 * chair; i < 27 * (chair + 1); ++i)
            positions.push_back(scene->GetCard(i)->position);
        std::sort(positions.begin(), positions.end());
        for (int p = 0; p < 27; ++p)
            EXPECT_EQ(positions[p], p) << chair;
    }
    // The own row: one free place before the cards, then the highest sort key first.
    std::vector<int> expected;
    for (int code = 0; code < 27; ++code)
        expected.push_back(code);
    std::stable_sort(expected.begin(), expected.end(),
        [](int a, int b) { return CardLevelSortKey(a, 4) > CardLevelSortKey(b, 4); });
    EXPECT_EQ(OwnRowCodes(), expected);
    int lowest = CARD_COUNT;
    for (int i = 0; i < 27; ++i)
        lowest = std::min(lowest, scene->GetCard(i)->position);
    EXPECT_EQ(lowest, 1);
}

TEST_F(Restore, ALookerSeesTheWatchedChairAtTheBottom)
{
    theApp.m_bLookOn = 1;
    theApp.m_nChairNo = 2;
    Start();
    DealSnapshot(4);
    scene->RestoreTable();
    for (int i = 0; i < CARD_COUNT; i += 27) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene->GetCard(i)->view, (i / 27 + 2) % 4);
    }
    // The watched chair's faces are hidden to a looker: its row is arranged all the same.
    const std::vector<int> row = OwnRowCodes();
    ASSERT_EQ(row.size(), 27u);
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](int code) { return code == -1; }));
}

TEST_F(Restore, PlacesShowOnlyWhileThePlacesAreValid)
{
    Start();
    DealSnapshot(4);
    TableSnapshot& table = theApp.Table();
    const int places[4] = { 2, 0, 9, 1 }; // 9 is no place
    std::copy(places, places + 4, table.info.nPlaces);
    table.info.nTributePending = 1;
    scene->RestoreTable();
    const int frames[4] = { 2, 0, 0, 1 };
    for (int chair = 0; chair < 4; ++chair) {
        SCOPED_TRACE(chair);
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetPlaceImage()->GetFrame(), frames[chair]);
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetPartnerCountFlag(), 1);
    }
    table.info.nTributePending = 0;
    scene->RestoreTable();
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetPlaceImage()->GetFrame(), 0);
}

TEST_F(Restore, RecordsNoSeatCouldHoldAreCheckedBeforeUse)
{
    Start();
    DealSnapshot(20);
    TableSnapshot& table = theApp.Table();
    struct Bad {
        int index;
        CardRecord record;
        int state, owner, code, position, rowCount;
    };
    const std::vector<Bad> bad = {
        { 30, { 5, 0, 0, 0, CARD_IN_HAND, 7, 3, 27 }, CARD_IN_DECK, -1, -1, 30, 0 },
        { 31, { 6, 0, 0, 0, CARD_IN_HAND, -4, 3, 27 }, CARD_IN_DECK, -1, -1, 31, 0 },
        { 32, { 7, 0, 0, 0, 9, 1, 3, 27 }, CARD_IN_DECK, -1, -1, 32, 0 },
        { 33, { 8, 0, 0, 0, -1, 1, 3, 27 }, CARD_IN_DECK, -1, -1, 33, 0 },
        { 34, { 200, 0, 0, 0, CARD_PLAYED, 1, 3, 27 }, CARD_PLAYED, 1, -1, 3, 27 },
        { 35, { -7, 0, 0, 0, CARD_PLAYED, 1, 3, 27 }, CARD_PLAYED, 1, -1, 3, 27 },
        { 36, { 9, 0, 0, 0, CARD_PLAYED, 1, 900, 90 }, CARD_PLAYED, 1, 9, 33, 33 },
        { 37, { 10, 0, 0, 0, CARD_HIDDEN, 1, -3, -90 }, CARD_HIDDEN, 1, 10, 0, 0 },
    };
    for (const Bad& b : bad)
        table.cards[b.index] = b.record;
    // Another chair's turn: the own lead would clear the played cards this test reads.
    table.info.nTurnChair = 1;
    scene->RestoreTable();

    EXPECT_EQ(table.info.nCurrentLevel, 1);
    EXPECT_EQ(theCardTable.GetCurrentLevel(), 1);
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.index);
        const CardSprite* card = scene->GetCard(b.index);
        EXPECT_EQ(card->state, b.state);
        EXPECT_EQ(card->owner, b.owner);
        EXPECT_EQ(card->code, b.code);
        EXPECT_EQ(card->position, b.position);
        EXPECT_EQ(card->rowCount, b.rowCount);
        EXPECT_EQ(card->view, b.owner == -1 ? -1 : ChairToView(b.owner));
    }
    // A face the packs do not hold, in a hand, is drawn face down in its row.
    table.cards[40].nCode = 200;
    scene->RestoreTable();
    EXPECT_EQ(scene->GetCard(40)->code, -1);
    EXPECT_EQ(scene->GetCard(40)->state, CARD_IN_HAND);
    EXPECT_LT(scene->GetCard(40)->position, 27);
}

TEST_F(Restore, AHandHoldsNoMoreCardsThanACardList)
{
    Start();
    DealSnapshot(4);
    TableSnapshot& table = theApp.Table();
    // Chair 2's cards claimed by chair 0 too: 54 in one hand.
    for (int i = 54; i < 81; ++i) {
        table.cards[i].nOwner = 0;
        table.cards[i].nCode = i;
    }
    scene->RestoreTable();
    int held = 0;
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* card = scene->GetCard(i);
        if (card->owner == 0 && card->state == CARD_IN_HAND)
            ++held;
        if (i >= 54 + 6 && i < 81) {
            EXPECT_EQ(card->state, CARD_IN_DECK) << i;
        }
    }
    EXPECT_EQ(held, HAND_SLOTS);
    EXPECT_EQ(scene->GetCard(0)->rowCount, HAND_SLOTS + 1);
}

// A restore while the deal still steps (the game data fetched again mid-deal) ends the deal: the
// steps still due leave the restored hands as they are.
TEST_F(Restore, ARestoreDuringTheDealEndsIt)
{
    Start();
    StartInfo& info = theApp.Table().info;
    info.nBout = 1;
    info.bNewMatch = 1;
    info.nFirstCard = -1;
    info.nStartChair = 1;
    scene->OnHandStart();
    for (int i = 0; i < 200 && scene->GetDealStep() < 5; ++i)
        Frames(1);
    ASSERT_EQ(scene->GetDealStep(), 5);
    DealSnapshot(4);
    // Another chair's turn, so that no own play moves the cards meanwhile.
    info.nTurnChair = 1;
    scene->RestoreTable();
    // Longer than the rest of the deal would take.
    Frames(60);

    EXPECT_EQ(scene->GetDealStep(), 27);
    EXPECT_EQ(scene->AreCardsClickable(), 1);
    // Each card's owner and face, as the snapshot has them.
    std::vector<std::pair<int, int>> held, restored;
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* card = scene->GetCard(i);
        held.emplace_back(card->state == CARD_IN_HAND ? card->owner : -1, card->code);
        restored.emplace_back(i / 27, i < 27 ? i : -1);
    }
    EXPECT_EQ(held, restored);
}
