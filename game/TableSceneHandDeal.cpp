// The table scene's deal, the level panel, the per-hand buttons and the display names of points
// and cards for the chat.
#include "game/TableScene.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Apply.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/resources/TextRenderer.h"
#include "engine/resources/TextStyle.h"
#include "game/CardApp.h"
#include "game/CardTableData.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "net/NetLog.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
// Rooms where partners see each other's cards.
constexpr int ROOM_OPTION_PARTNER_CARDS = 0x1;
// Levels are numbered like the points in PointName: 1 is the two, 9 the ten, 10 to 12 jack, queen
// and king, and 13 the ace.
constexpr int LEVEL_J = 10;
constexpr int LEVEL_K = 12;
// Added to the level to get the frame of the card shown on the panel: level 1 takes frame 26,
// level 13 frame 38.
constexpr int HEART_FRAME_OFFSET = 25;
constexpr int LEVEL_TEXT_SIZE = 14;
constexpr COLORREF LEVEL_TEXT_COLOUR = 255;
constexpr COLORREF LEVEL_TEXT_BACK = 0xFFFFFF;
constexpr COLORREF LEVEL_TEXT_BORDER = 0xC0C0C0;
// One step hands out four cards, so steps 0 to 26 use the sprites 0 to 107 of m_cards.
constexpr int DEAL_STEPS = 27;
// Step 0 runs straight from OnHandStart and 26 delays follow it, so the whole deal lasts a little
// over a second.
constexpr unsigned DEAL_STEP_MS = 40;
constexpr unsigned TRIBUTE_STEP_DELAY = 1000;
// The flip card goes to the first chair once half the packs are out, and off the table with the
// last step.
constexpr int FLIP_HANDED_AFTER_CARD = 54;
// The number of cards out goes up by fours (4, 8, up to 108), so 108 at step 26 is the one value
// that reaches this limit.
constexpr int FLIP_HIDDEN_AFTER_CARD = 107;

// A code of the server's start record, -1 when it is none of the packs'.
int DealtCode(int code) { return code >= 0 && code < CARD_COUNT ? code : -1; }

// Shared by ShowHandButtons and HideHandButtons, so a button added here is both shown and hidden
// with the hand.
const TableButton kHandButtons[] = { BUTTON_BOMB_SORT, BUTTON_SUIT_SORT, BUTTON_AUTO_PLAY, BUTTON_PICK_SINGLES,
    BUTTON_PICK_PAIRS, BUTTON_PICK_TRIPLES, BUTTON_PICK_BOMBS, BUTTON_PICK_FLUSHES };

// The text centred in a box of the canvas, drawn twice one pixel apart for a heavier look.
void DrawHeavyText(CanvasEntity* canvas, int left, int width, const char* text)
{
    // The fit gets copies of the text and the style. Whatever it does to them, the canvas keeps
    // its style and the full text is the one drawn.
    char fitted[32];
    snprintf(fitted, sizeof fitted, "%s", text);
    TextStyle probe = *canvas->GetTextStyle();
    const POINT at = FitTextToBox(width, canvas->GetHeight(), fitted, &probe, 0, 0, LEVEL_TEXT_SIZE);
    canvas->DrawText(POINT { left + at.x, at.y }, text);
    canvas->DrawText(POINT { left + at.x, at.y + 1 }, text);
}

} // namespace

// Deals one card to every chair and books the next call through ID_DEAL_STEP, with m_dealStep as
// the memory between calls. The call for the last step also closes the deal: it makes the cards
// clickable, brings up the buttons and either starts the first turn or leaves the hand to
// ID_DEAL_END.
void TableScene::DealStep()
{
    const int s = m_dealStep;
    // The step is an index into m_cards and the server's lists. EndDeal parks it at 27, so a call
    // that still arrives afterwards ends here.
    if (s < 0 || s >= DEAL_STEPS)
        return;
    // A deal cut short by a new hand would otherwise step the new one a second time.
    if (s == 0 && m_dealStepDelay)
        CancelApply(m_dealStepDelay, vinq::core::APPLY_LEVEL, vinq::core::CANCEL_DROP);
    // Cleared at every step, which also keeps RefreshSeatCounters from showing counts of
    // half-dealt hands.
    m_cardsClickable = 0;
    // The sound comes with the even steps, 14 times in 27 steps.
    if (s % 2 == 0)
        GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_DealCard");
    const StartInfo& info = GetTableBlock()->info;
    const int own = OwnChair();
    const int lookingOn = IsLookingOn();
    const int partnerSeen = (App().GetRoomOptions() & ROOM_OPTION_PARTNER_CARDS) && info.nBout == 1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        // The index is the place in the deal and not the card's code: step 2 for chair 3 takes
        // sprite 11. The face is set separately below.
        CardSprite* card = m_cards[4 * s + chair];
        card->owner = chair;
        card->view = ChairToView(chair);
        card->state = CARD_IN_HAND;
        card->position = s;
        // A face stays unknown (-1) unless one of the two cases below has a code for it, so the
        // other hands and a looker's view of the own row remain face down.
        card->code = -1;
        if (chair == own && !lookingOn)
            card->code = DealtCode(info.nOwnCards[s]);
        else if (partnerSeen && chair == PartnerChair(own))
            card->code = DealtCode(info.nPartnerCards[s]);
        RefreshHandRow(chair);
    }
    const int dealt = 4 * (s + 1);
    if (info.nFirstCard != -1 && m_flipCard) {
        // The last step is tested first, as it would also be past the halfway mark. The handing
        // over happens once, at step 13, where the count goes from 52 to 56 and so crosses 54.
        if (dealt >= FLIP_HIDDEN_AFTER_CARD) {
            HideFlipCard();
        } else if (dealt - 4 < FLIP_HANDED_AFTER_CARD && dealt >= FLIP_HANDED_AFTER_CARD && IsChair(info.nStartChair)) {
            m_flipCard->smallFace = 0;
            m_flipCard->owner = info.nStartChair;
            m_flipCard->view = ChairToView(info.nStartChair);
            m_flipCard->Update();
        }
    }
    // Repeated at every step because the new card came in at position s, behind the ones already
    // arranged.
    ArrangeHand(SORT_BY_POINT);
    // Advanced before the next call is booked, so that call finds its own step number.
    m_dealStep = s + 1;
    if (m_dealStep < DEAL_STEPS) {
        // The handle is kept so that EndDeal, or the first step of a following hand, can cancel
        // the pending call.
        m_dealStepDelay = ApplyDelay(DEAL_STEP_MS, ID_DEAL_STEP, nullptr, 0, 0);
        return;
    }

    // Counted for the log line: 27 when every code of the own list was valid, less when DealtCode
    // turned some into -1.
    int faces = 0;
    for (const CardSprite* card : m_cards)
        faces += card->owner == own && card->state == CARD_IN_HAND && card->code >= 0;
    NetLogPrint("deal over after %d steps, %d faces in the own row", DEAL_STEPS, faces);
    m_cardsClickable = 1;
    UpdateBombSortButton();
    ShowHandButtons();
    UpdateArrangeButtons(1);
    if (m_deckShadow)
        ShowEntity(m_deckShadow, 0);
    HideFlipCard();
    for (SeatPanel* panel : m_seatPanels)
        if (panel)
            panel->HideCardsLeft();
    // From the second hand of a match on, no turn starts here: ID_DEAL_END follows after a second.
    // The first hand and a new match go straight into play with the start chair.
    if (info.nBout != 1 && !info.bNewMatch) {
        ApplyDelay(TRIBUTE_STEP_DELAY, ID_DEAL_END, nullptr, 0, 0);
        return;
    }
    GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_GameStart");
    StartTurnTimer();
    SetTurn(info.nStartChair, GetTableData()->GetTurnTime(), 0);
    StartOwnTurn();
}

// Stops a running deal without its closing part: no buttons are shown and no turn is started.
// Cancelling removes the pending step, and the end value makes DealStep refuse any other one.
void TableScene::EndDeal()
{
    if (m_dealStepDelay)
        CancelApply(m_dealStepDelay, vinq::core::APPLY_LEVEL, vinq::core::CANCEL_DROP);
    m_dealStepDelay = 0;
    m_dealStep = DEAL_STEPS;
}

// Turns a point into its face name: 1 gives "2", 9 gives "10", 10 gives "J" and 13 gives "A".
// Points outside 1 to 15 give an empty name, which is how ShowLevelPanel shows level 0.
CString TableScene::PointName(int point)
{
    // The two jokers alone carry a colour mark for the chat. Levels 1 to 13 therefore come out as
    // plain text and can be drawn on a canvas too.
    static const char* const kFaces[] = { "J", "Q", "K", "A", "<c=255>小王", "<c=255>大王" };
    CString name;
    if (point >= 1 && point <= 9)
        name.Format("%d", point + 1);
    else if (point >= 10 && point <= 15)
        name = kFaces[point - 10];
    return name;
}

// Puts the coloured suit in front of the point name, so suit 2 with point 10 reads as a red 红桃J. A
// suit outside 0 to 3 adds nothing, and a joker brings its colour from PointName.
CString TableScene::CardName(int code)
{
    static const char* const kSuits[] = { "<c=255>方块", "<c=0>梅花", "<c=255>红桃", "<c=0>黑桃" };
    const int suit = CardSuit(code);
    CString name = suit >= 0 && suit < 4 ? kSuits[suit] : "";
    name += PointName(CardPoint(code));
    return name;
}

// Redraws both level displays from the table record: the panel with the level being played, and
// the text with the own side's level left of the colon and the other side's right. It can be
// called again at any time, as each canvas is cleared before it is drawn.
void TableScene::ShowLevelPanel()
{
    const TableSnapshot* table = GetTableBlock();
    const int own = OwnChair();
    const int ownLevel = IsChair(own) ? table->info.nLevels[own] : 0;
    // The chair before the own one belongs to the other side, so its level stands for that pair.
    // Without an own chair both levels are 0 and their names empty.
    const int otherLevel = IsChair(own) ? table->info.nLevels[PrevChair(own)] : 0;
    if (m_baseScoreDigits) {
        m_baseScoreDigits->SetValue(static_cast<unsigned>(GetTableData()->GetBaseScore()));
        m_baseScoreDigits->Show();
    }

    if (CanvasEntity* panel = m_levelPanel) {
        const int level = GetCurrentLevel();
        panel->Clear();
        panel->DrawImage(0, 0, GetImageFrame("本局打", 0), 73, 20, 0.0, 1.0, NO_TINT);
        // The test keeps the frame number within 26 to 38. At any other level the panel shows its
        // label and borders without a card.
        if (level >= 1 && level <= 13)
            panel->DrawImage(82, 0, GetImageFrame("牌正面", level + HEART_FRAME_OFFSET), 13, 30, 0.0, 1.0, NO_TINT);
        // The card is 13 wide from 82, so 95 is the first column to its right. For levels 10 to 12
        // the border covers the card's last column instead.
        const int rightBorder = level >= LEVEL_J && level <= LEVEL_K ? 94 : 95;
        panel->DrawImage(82, 27, GetImageFrame("下边框", 0), 13, 3, 0.0, 1.0, NO_TINT);
        panel->DrawImage(rightBorder, 0, GetImageFrame("右边框", 0), 3, 30, 0.0, 1.0, NO_TINT);
        // The panel hangs under the base-score label and shows with it.
        if (m_baseScoreLabel)
            ShowEntity(m_baseScoreLabel, 1);
        ShowEntity(panel, 1);
    }

    if (CanvasEntity* text = m_levelText) {
        text->SetBackColor(LEVEL_TEXT_BACK);
        text->SetFont(LEVEL_TEXT_SIZE, 700, "宋体");
        text->SetTextColor(LEVEL_TEXT_COLOUR);
        text->Clear();
        const int w = text->GetWidth();
        DrawHeavyText(text, 0, w / 2, PointName(ownLevel));
        DrawHeavyText(text, 0, w, ":");
        // The right half takes the remainder, so an odd width is used up: 101 splits into 50 and
        // 51.
        DrawHeavyText(text, w / 2, w - w / 2, PointName(otherLevel));
        text->DrawBorder(LEVEL_TEXT_BORDER);
        text->Commit();
    }
}

// Called when the deal is over. A looker gets the see-cards button and loses the auto-play button;
// a player gets the whole kHandButtons row.
void TableScene::ShowHandButtons()
{
    const int lookingOn = IsLookingOn();
    if ((App().GetRoomOptions() & ROOM_OPTION_PARTNER_CARDS) && !lookingOn)
        SortRowByLevel(PartnerChair(OwnChair()));
    if (lookingOn) {
        if (ImageButton* autoPlay = m_buttons[BUTTON_AUTO_PLAY]) {
            autoPlay->SetEnabled(0);
            autoPlay->Hide();
        }
        if (m_buttons[BUTTON_SEE_CARDS])
            m_buttons[BUTTON_SEE_CARDS]->Show();
        return;
    }
    for (TableButton button : kHandButtons)
        if (m_buttons[button])
            m_buttons[button]->Show();
}

// Hides the buttons of players and lookers alike, so the caller need not know which of the two
// sets was shown.
void TableScene::HideHandButtons()
{
    for (TableButton button : kHandButtons)
        if (m_buttons[button])
            m_buttons[button]->Hide();
    for (TableButton button : { BUTTON_MUSIC, BUTTON_SEE_CARDS })
        if (m_buttons[button])
            m_buttons[button]->Hide();
}
