// The table and the people at it: the partner's mirrored selection.
#include <gtest/gtest.h>

#include <vector>

#include "game/CardSprite.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

class Seats : public TableSceneTest {
protected:
    // Sprites from first on go to the chair in hand with the codes, in sprite order.
    void GiveCards(int chair, int first, const std::vector<int>& codes)
    {
        for (size_t i = 0; i < codes.size(); ++i) {
            CardSprite* card = scene->GetCard(first + static_cast<int>(i));
            card->owner = chair;
            card->view = (chair + 4 - theApp.GetChairNo()) % 4;
            card->state = CARD_IN_HAND;
            card->code = codes[i];
            card->position = static_cast<int>(i);
            card->rowCount = static_cast<int>(codes.size());
            card->Update();
        }
    }
    // The bare selection record of 19840344.
    static Bytes Selection(int chair, const std::vector<int>& codes, int count = -1)
    {
        Bytes body(140, 0);
        PutInt(body, 0, chair);
        PutInt(body, 4, count < 0 ? static_cast<int>(codes.size()) : count);
        for (int i = 0; i < 33; ++i)
            PutInt(body, 8 + 4 * i, i < static_cast<int>(codes.size()) ? codes[i] : -1);
        return body;
    }
    std::vector<int> Raised(int chair)
    {
        std::vector<int> codes;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == chair && card->state == CARD_IN_HAND && card->selected)
                codes.push_back(card->code);
        }
        return codes;
    }
};

TEST_F(Seats, TheActivePartnersSelectionRaisesExactlyItsCards)
{
    Start();
    const int partner = 2;
    theApp.GetTableData().SetActiveChair(partner);
    const int pair = Card(7, HEARTS);
    GiveCards(partner, 0, { Card(2, SPADES), pair, Card(9, CLUBS), pair + 54, Card(13, DIAMONDS), pair });
    GiveCards(1, 10, { Card(9, CLUBS) });
    scene->GetCard(4)->selected = 1;
    Bytes body = Selection(partner, { pair, Card(9, CLUBS) });
    scene->MirrorPartnerSelection(body.data(), static_cast<int>(body.size()));
    // The walk keeps sprite order: the first 7 of hearts, then the 9 behind it.
    EXPECT_EQ(Raised(partner), (std::vector<int> { pair, Card(9, CLUBS) }));
    EXPECT_EQ(scene->GetCard(1)->selected, 1);
    EXPECT_EQ(scene->GetCard(5)->selected, 0);
    EXPECT_EQ(scene->GetCard(4)->selected, 0) << "what was raised before is lowered";
    EXPECT_EQ(scene->GetCard(10)->selected, 0) << "another chair's cards stay";

    // Both packs' sevens, each once.
    body = Selection(partner, { pair, pair + 54, pair });
    scene->MirrorPartnerSelection(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(Raised(partner), (std::vector<int> { pair, pair + 54, pair }));
}

TEST_F(Seats, ASelectionThatIsNotTheActivePartnersOrDoesNotFitChangesNothing)
{
    Start();
    theApp.GetTableData().SetActiveChair(2);
    GiveCards(2, 0, { Card(2, SPADES), Card(3, SPADES) });
    GiveCards(1, 10, { Card(2, SPADES) });
    GiveCards(3, 20, { -1, -1 });
    struct Case {
        const char* what;
        Bytes body;
    };
    Bytes full = Selection(2, { Card(2, SPADES) });
    const Case cases[] = {
        { "an opponent's record", Selection(1, { Card(2, SPADES) }) },
        { "the other opponent's, whose cards are hidden", Selection(3, { -1 }) },
        { "a chair outside the table", Selection(6, { Card(2, SPADES) }) },
        { "a record cut short", Bytes(full.begin(), full.begin() + 139) },
    };
    for (const Case& c : cases) {
        scene->MirrorPartnerSelection(c.body.data(), static_cast<int>(c.body.size()));
        for (int chair = 1; chair < 4; ++chair)
            EXPECT_TRUE(Raised(chair).empty()) << c.what << " " << chair;
    }
    // Not his turn: nothing either.
    theApp.GetTableData().SetActiveChair(1);
    scene->MirrorPartnerSelection(full.data(), static_cast<int>(full.size()));
    EXPECT_TRUE(Raised(2).empty());
    // Codes outside the packs match no card, hidden ones included; a count beyond the list is cut.
    theApp.GetTableData().SetActiveChair(2);
    GiveCards(2, 0, { -1, Card(3, SPADES) });
    Bytes odd = Selection(2, { 200, Card(3, SPADES) }, 1000);
    scene->MirrorPartnerSelection(odd.data(), static_cast<int>(odd.size()));
    EXPECT_TRUE(Raised(2).empty());
}

} // namespace
