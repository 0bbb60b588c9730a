// The table scene and the people at the table: the partner's selection mirrored on his row, a
// hand shown to the table, players sitting down and leaving, the levels put back, a move to
// another table and a table cleared for a new random one.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/Apply.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/BodyReader.h"
#include "framework/GameRecords.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "platform/base/Gbk.h"

using namespace vinq::game;
using vinq::framework::BodyReader;

namespace {

// The show-cards record: 4 the chair, from 12 one code per card the chair holds.
constexpr int SHOWN_CHAIR_OFFSET = 4;
// Code i of the record lies at byte 12 + 4 * i.
constexpr int SHOWN_CODES_OFFSET = 12;
constexpr unsigned ANIMATION_LEVEL = 2;
constexpr int FIRST_LEVEL = 1;
constexpr unsigned CHANGE_TABLE_PAUSE_MS = 3000;

bool IsCardCode(int code) { return code >= 0 && code < CARD_COUNT; }

} // namespace

// Takes the record only for the partner's chair and only while he is the active one. It holds his
// whole selection, not a change to it.
void TableScene::MirrorPartnerSelection(const BYTE* pData, int nLength)
{
    SelectionRecord record;
    if (!HasTable() || !BodyReader(pData, nLength).Read(0, &record))
        return;
    const int chair = record.nChair;
    if (!IsChair(chair) || chair != PartnerChair(OwnChair()) || chair != GetTableData()->GetActiveChair())
        return;
    // The count comes out of a message and bounds the index into nCards below. A negative count
    // becomes 0, which leaves the row with nothing raised.
    const int count = std::clamp(record.nCount, 0, static_cast<int>(HAND_SLOTS));
    for (CardSprite* card : m_cards) {
        // The old selection is lowered first, because cards missing from the new record would
        // otherwise stay raised.
        if (card->owner == chair && card->state == CARD_IN_HAND && card->selected) {
            card->selected = 0;
            card->Update();
        }
    }
    // One pass serves both lists: next moves on only after a match, so the codes have to come in
    // m_cards order, the order in which SendSelection collects them. With cards 5, 9, 20 and codes
    // 9, 20, card 5 is passed over and the other two are raised.
    int next = 0;
    for (CardSprite* card : m_cards) {
        if (next >= count)
            break;
        const int code = record.nCards[next];
        if (card->owner != chair || card->state != CARD_IN_HAND || !IsCardCode(code) || card->code != code)
            continue;
        card->selected = 1;
        card->Update();
        ++next;
    }
}

// Writes the shown codes into the chair's sprites in m_cards order and only then sorts the row,
// since the sort reads the codes.
void TableScene::RevealHand(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    // The first 12 bytes must be there before the chair at byte 4 is read.
    if (!HasTable() || !body.Has(0, SHOWN_CODES_OFFSET))
        return;
    const int chair = body.Int(SHOWN_CHAIR_OFFSET);
    if (!IsChair(chair))
        return;
    // A looker sees the hand he watches only while he is let.
    if (IsLookingOn() && chair == OwnChair() && !GetTableData()->IsLookOnShown())
        return;
    int next = 0;
    for (CardSprite* card : m_cards) {
        if (card->owner != chair || card->state != CARD_IN_HAND)
            continue;
        // The offset advances only for cards that belong to the row, so the third of them reads at
        // 12 + 8 = 20 wherever it stands in m_cards.
        const int offset = SHOWN_CODES_OFFSET + 4 * next++;
        // A body with fewer codes than cards ends the loop, and the remaining cards keep the codes
        // they had.
        if (!body.Has(offset, 4))
            break;
        const int code = body.Int(offset);
        // A code outside the deck is stored as -1, which KnownFace rejects, so it is not taken for
        // a real card later.
        card->code = IsCardCode(code) ? code : -1;
        card->Update();
    }
    SortRowByLevel(chair);
    // The own row is arranged again unless the own finish badge is up. A missing panel counts as
    // not finished.
    SeatPanel* own = m_seatPanels[OwnChair()];
    if (!own || !own->GetFinishBadge()->IsVisible())
        ArrangeHand(SORT_BY_POINT);
    if (IsLookingOn()) {
        if (ImageButton* seeCards = m_buttons[BUTTON_SEE_CARDS]) {
            CancelEntityApplies(seeCards->GetImageEntity()->GetId(), ANIMATION_LEVEL, vinq::core::CANCEL_DROP);
            seeCards->Hide();
        }
    } else if (chair == PartnerChair(OwnChair())) {
        m_seatPanels[chair]->SetPartnerCountFlag(0);
        m_seatPanels[chair]->HideCardsLeft();
    }
    PlaySoundFile("Snd_ShowCard");
}

// A panel not yet created counts as not shown. The sit-down and leave handlers ask this to hold
// back changes while results are on view.
int TableScene::IsResultShown() const { return m_resultPanel && m_resultPanel->IsVisible(); }

void TableScene::ResetLevels()
{
    // A reference into the table block, so the reset reaches whoever reads the levels from there.
    StartInfo& info = GetTableBlock()->info;
    for (int32_t& level : info.nLevels)
        level = FIRST_LEVEL;
    info.nCurrentLevel = FIRST_LEVEL;
}

void TableScene::ResetPlaceImages()
{
    for (SeatPanel* panel : m_seatPanels)
        if (panel && panel->GetPlaceImage())
            panel->GetPlaceImage()->SetFrame(0);
}

void TableScene::HideLevelPanel()
{
    // The casts give the three pointers one common type, which the braced list needs. Pieces that
    // do not exist are skipped.
    for (Entity* piece : { static_cast<Entity*>(m_baseScoreLabel), static_cast<Entity*>(m_levelPanel),
             static_cast<Entity*>(m_levelText) })
        if (piece)
            ShowEntity(piece, 0);
}

// Needs a valid chair whose panel exists, as neither is tested here. The callers check the chair
// or loop over the valid ones.
void TableScene::ShowSeatMember(int chair)
{
    SeatPanel* panel = m_seatPanels[chair];
    panel->SetMemberFlag(App().IsChairMember(chair));
    if (panel->GetMemberFlag())
        panel->ShowMemberBadge();
    else
        panel->HideMemberBadge();
}

void TableScene::OnPlayerSitDown(const PlayerRecord* record)
{
    // A null record turns into chair -1, so one IsChair test covers both a missing record and a
    // bad chair.
    const int chair = record ? record->nChairNo : -1;
    if (!HasTable() || !IsChair(chair))
        return;
    PlayerRecord* seat = App().GetSeat(chair);
    // The record passed in may be the seat's own; copying the name onto itself is avoided.
    if (seat != record)
        GbkCopyField(seat->szName, sizeof seat->szName, vinq::framework::FieldText(record->szName));
    m_seatPanels[chair]->Reassign(chair, ChairToView(chair), vinq::framework::FieldText(record->szName));
    ShowSeatMember(chair);
    m_seatPanels[chair]->DrawName();
    // While the result panel is up the main window is not told, but the seat record and its panel
    // are already current.
    if (!IsResultShown())
        NotifyMainWnd();
    StartReadyCountdown();
}

void TableScene::OnPlayerLeave(const PlayerRecord* record)
{
    const int chair = record ? record->nChairNo : -1;
    if (!HasTable() || !IsChair(chair))
        return;
    CCardApp& app = App();
    // The levels go back to the first one for a leaver even when the result panel delays the rest.
    ResetLevels();
    ShowLevelPanel();
    app.GetSeat(chair)->szName[0] = '\0';
    // With results on view, the leaver's name, badge and ready state stay on the table, although
    // his seat record is already emptied.
    if (!IsResultShown()) {
        SeatPanel* panel = m_seatPanels[chair];
        panel->Reassign(chair, ChairToView(chair), "");
        panel->SetMemberFlag(0);
        panel->HideMemberBadge();
        ClearReady(chair);
        ResetPlaceImages();
        NotifyMainWnd();
        int seated = 0;
        for (int other = 0; other < CHAIR_COUNT; ++other)
            seated += other != chair && app.IsSeatTaken(other);
        // The leaver's chair is left out by number, so the sum does not depend on whether his seat
        // still counts as taken.
        if (app.IsTableRequestRoom() && seated < CHAIR_COUNT) {
            HideLevelPanel();
            OnLayout();
        }
    }
    // Outside the result test on purpose: a countdown for a chair that is now empty must end in
    // either case.
    if (chair == m_readyCountdownChair)
        StopReadyCountdown();
}

void TableScene::OnLevelsReset()
{
    // A running game keeps its levels, because the hand being played is valued by them.
    if (!HasTable() || IsGameRunning())
        return;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        ClearReady(chair);
    ResetLevels();
    ResetPlaceImages();
    NotifyMainWnd();
    if (App().IsTableRequestRoom()) {
        ShowWaitMarker(1);
        HideLevelPanel();
        // The layout follows the show and hide calls, so it works on the final set of visible
        // pieces.
        OnLayout();
    }
}

// Refills the four panels from the app's seats after a move; the sprites and the scores are not
// touched here.
void TableScene::OnTableChanged()
{
    if (!HasTable())
        return;
    CCardApp& app = App();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        SeatPanel* panel = m_seatPanels[chair];
        panel->Reassign(chair, ChairToView(chair), app.GetSeatName(chair));
        ShowSeatMember(chair);
        // The seat must be taken as well, so a ready flag left on an empty chair does not show.
        if (app.IsSeatTaken(chair) && IsReady(chair))
            panel->ShowReady();
        else
            panel->HideReady();
    }
    LayoutStartButtons();
    StartReadyCountdown();
    if (ImageButton* change = m_buttons[BUTTON_CHANGE_TABLE])
        change->SetEnabled(0);
    // The button is disabled at once and the enabling event comes 3000 ms later, which keeps a
    // player from changing tables in quick succession.
    ApplyDelay(CHANGE_TABLE_PAUSE_MS, ID_ENABLE_CHANGE_TABLE, nullptr, 0, 0);
    PlaySoundFile("snd_ArrageTable");
}

void TableScene::ClearTable()
{
    if (!HasTable())
        return;
    CCardApp& app = App();
    ShowWaitMarker(0);
    // OnCardLeftPress returns at once while this is 0, so left clicks raise no cards on the
    // cleared table.
    m_cardsClickable = 0;
    StartInfo& info = GetTableBlock()->info;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        m_seatPanels[chair]->HideCardsLeft();
        ClearReady(chair);
        info.nLastScores[chair] = 0;
        info.nTotalScores[chair] = 0;
    }
    // Has to come before ShowLevelPanel below, so that the panel opens on the first level and not
    // on the old table's.
    ResetLevels();
    // The panels of the old table take the new one's seats: no second set stays behind.
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        m_seatPanels[chair]->Reassign(chair, ChairToView(chair), app.GetSeatName(chair));
        ShowSeatMember(chair);
    }
    ShowLevelPanel();
    if (m_levelText)
        ShowEntity(m_levelText, 1);
    for (SeatPanel* panel : m_seatPanels)
        panel->HideCardsLeft();
    OnLayout();
}
