// The table scene's start and end of a hand: the flags, the seats and buttons put into or out
// of the hand, the level, the flip card on the deck, the standings on the advert pane and the
// day's count of hands.
#include "game/TableScene.h"

#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/AdvertView.h"
#include "game/CardApp.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/MainFrame.h"
#include "game/SeatPanel.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "rules/CardTable.h"

using namespace vinq::game;

namespace {

constexpr const char* BOUT_COUNT_SECTION = "BOUTCOUNT";
constexpr int FLIP_CARD_WIDTH = 49;
constexpr int FLIP_CARD_HEIGHT = 67;
constexpr unsigned HAND_SUMMARY_DELAY = 100;

} // namespace

// Clears what the last hand left on the table, takes over the start record, and ends with the
// first step of the deal. The level and the flip card have to be in place before DealStep, which
// arranges the cards and later moves the flip card.
void TableScene::OnHandStart()
{
    // The records are stored before the table exists; the restore shows such a hand.
    if (!m_sceneStarted)
        return;
    StopReadyCountdown();
    StopOwnCountdown();
    if (ImageButton* change = m_buttons[BUTTON_CHANGE_TABLE])
        change->Hide();
    m_cardsClickable = 0;
    ClearTributeStep();
    m_handRunning = 1;
    for (SeatPanel* panel : m_seatPanels) {
        if (!panel)
            continue;
        panel->HideOffline();
        panel->HideCardsLeft();
        panel->SetPartnerCountFlag(1);
    }
    if (ImageButton* start = m_buttons[BUTTON_START])
        start->Hide();
    ResetForNewHand();
    ShowHandHeader();
    m_handOver = 0;

    StartInfo& info = GetTableBlock()->info;
    // The server's level is outside input: a level the rules do not know is the first.
    if (info.nCurrentLevel < LOWEST_LEVEL || info.nCurrentLevel > HIGHEST_LEVEL)
        info.nCurrentLevel = LOWEST_LEVEL;
    // The shared rules table keeps this level for the hand; CountWildInList asks it which cards
    // are wild.
    theCardTable.SetCurrentLevel(info.nCurrentLevel);
    if (info.nFirstCard != -1)
        ShowFlipCard();
    // Within a match the place pictures of the last hand stay on the seats; a new match begins
    // with empty ones.
    if (info.bNewMatch)
        for (SeatPanel* panel : m_seatPanels)
            if (panel)
                panel->GetPlaceImage()->SetFrame(0);
    RefreshStandings();
    ShowWaitMarker(0);
    NotifyMainWnd();
    ShowLevelPanel();
    if (m_levelText) {
        m_levelText->Show();
        m_levelText->Commit();
    }
    for (SeatPanel* panel : m_seatPanels)
        if (panel)
            panel->HideCardsLeft();
    // The first step runs at once; the later ones come from the delays it books.
    DealStep();
    // By the own record: a looker's chair is the watched player's.
    if (App().IsPlayerMember(App().GetUserId()))
        App().GetConnection()->SendRankRequest();
}

// Takes the table out of play at once but leaves the summary to a delay of 100 ms, so it is
// handled after this call has returned.
void TableScene::OnHandEnd()
{
    if (!m_sceneStarted)
        return;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        ClearReady(chair);
    EndOwnTurn();
    UpdateArrangeButtons(0);
    StopTurnTimer();
    if (ImageButton* autoPlay = m_buttons[BUTTON_AUTO_PLAY])
        autoPlay->Hide();
    ShowEntity(m_autoPlayMarker, 0);
    m_handRunning = 0;
    m_autoPlay = 0;
    m_cardsClickable = 0;
    m_bombSortMode = 0;
    m_handOver = 1;
    const int own = OwnChair();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        if (chair != own && m_seatPanels[chair])
            m_seatPanels[chair]->HideCardsLeft();
    RefreshStandings();
    StartOwnCountdown();
    ApplyDelay(HAND_SUMMARY_DELAY, ID_HAND_SUMMARY, nullptr, 0, 0);
    // A looker has not played, so the hand is not added to the day's count and no props are
    // offered.
    if (IsLookingOn())
        return;
    OfferPropsAfterHand(CountHandOfDay());
}

// Refreshes the standings by clicking the link with that text on the advert page. Without an
// address, a main frame of the expected class or a live window it does nothing, so it may be
// called at any stage.
void TableScene::RefreshStandings()
{
    const char* address = App().GetAdvertAddress();
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CAdvertView* advert = frame ? frame->GetAdvertView() : nullptr;
    if (!address || !*address || !advert || !advert->GetSafeHwnd())
        return;
    advert->GetHtmlCtrl().ClickLinkByText("刷新排名");
}

// Borrows the sprite's state for played cards to lay the card near the middle of the table. A code
// outside the packs leaves the sprite as it was.
void TableScene::ShowFlipCard()
{
    CardSprite* flip = m_flipCard;
    const int code = GetTableBlock()->info.nFirstCard;
    if (!flip || code < 0 || code >= CARD_COUNT)
        return;
    flip->smallFace = 1;
    flip->code = code;
    // The chair is derived from view 2 so that owner and view agree; DealStep later replaces both
    // with the start chair's.
    flip->owner = ViewToChair(2);
    flip->view = 2;
    flip->state = CARD_PLAYED;
    flip->rowCount = 1;
    flip->position = 0;
    flip->Update();
    ImageEntity* image = flip->GetImage();
    // Position and size follow Update, so they have the last word over whatever place it gave the
    // image.
    image->MoveTo(GetScreenWidth() / 2 - 27, GetScreenHeight() / 2 - 8);
    image->SetSize(FLIP_CARD_WIDTH, FLIP_CARD_HEIGHT);
    image->Show();
    image->Commit();
}

// Can be repeated without effect, and is: the last deal step calls it from two places when there
// is a flip card.
void TableScene::HideFlipCard()
{
    if (!m_flipCard)
        return;
    m_flipCard->state = CARD_HIDDEN;
    m_flipCard->Update();
}

// One key for each user and day, so a new day starts at zero without any reset. The padding keeps
// days apart: month 1 day 11 ends in 0111 and month 11 day 1 in 1101, where both would otherwise
// end in 111.
CString TableScene::BoutCountKey(int userId, const SYSTEMTIME& date)
{
    CString key;
    key.Format("%dAt%d%02d%02d", userId, date.wYear, date.wMonth, date.wDay);
    return key;
}

// Adds one to the day's count and returns what the file holds afterwards. A missing key reads as
// 0, so the first hand gives 1; if the file cannot be written, the old count comes back.
int TableScene::CountHandOfDay()
{
    SYSTEMTIME today {};
    GetLocalTime(&today);
    const CString key = BoutCountKey(App().GetUserId(), today);
    const CString ini = App().GetIniPath();
    const int count = static_cast<int>(GetPrivateProfileInt(BOUT_COUNT_SECTION, key, 0, ini));
    CString value;
    value.Format("%d", count + 1);
    WritePrivateProfileString(BOUT_COUNT_SECTION, key, value, ini);
    return static_cast<int>(GetPrivateProfileInt(BOUT_COUNT_SECTION, key, 0, ini));
}
