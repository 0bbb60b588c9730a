// The table scene's turn clock: the one-second view timer, the stall checks it sends, and the
// lead choice of automatic play.
#include "game/TableScene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/DigitClock.h"
#include "framework/GameTableView.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"

using namespace vinq::game;

namespace {

constexpr UINT TURN_TICK_MS = 1000;
constexpr int TABLE_MSG_STALL_CHECK = 19840327;
constexpr int TABLE_MSG_STALL_UNANSWERED = 19840328;
constexpr int TABLE_MSG_STALL_AGAIN = 19840329;
constexpr unsigned STALL_FOLLOW_UP_MS = 3000;
// The largest group automatic play leads from when the lowest point is held four times or more.
constexpr int LARGEST_LEAD_GROUP = 8;
constexpr int TABLE_MSG_PLAY = 19840338;
constexpr int TABLE_MSG_PASS = 19840339;
constexpr int PLAY_RECORD_SIZE = 320;
constexpr int PASS_RECORD_SIZE = 56;

} // namespace

void TableScene::StartTurnTimer()
{
    if (CGameTableView* view = GetTableView())
        view->SetTimer(m_turnTimerId, TURN_TICK_MS, nullptr);
    m_turnTimerRunning = 1;
    if (m_turnClock)
        m_turnClock->Show();
}

void TableScene::StopTurnTimer()
{
    if (CGameTableView* view = GetTableView())
        view->KillTimer(m_turnTimerId);
    m_turnTimerRunning = 0;
    if (m_turnClock)
        m_turnClock->Hide();
    m_ownTimeouts = 0;
}

void TableScene::SendTableCheck()
{
    if (IsLookingOn())
        return;
    SendTableMessage(TABLE_MSG_STALL_CHECK, 0, nullptr);
    ApplyDelay(STALL_FOLLOW_UP_MS, ID_TABLE_CHECK_AGAIN, nullptr, 0, 0);
}

void TableScene::SendStallFollowUp(unsigned eventId)
{
    if (IsLookingOn())
        return;
    SendTableMessage(eventId == ID_TABLE_CHECK_UNANSWERED ? TABLE_MSG_STALL_UNANSWERED : TABLE_MSG_STALL_AGAIN, 0,
        nullptr);
}

int TableScene::RaisePoint(int point)
{
    const int own = OwnChair();
    int n = 0;
    for (CardSprite* card : m_cards) {
        if (card->owner != own || card->state != CARD_IN_HAND || card->code < 0 || CardPoint(card->code) != point)
            continue;
        card->selected = 1;
        card->Update();
        ++n;
    }
    return n;
}

int TableScene::RaiseLowestGroup(int n)
{
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    const int level = GetCurrentLevel();
    int lowest = 0;
    for (int point = 1; point < POINT_SLOTS; ++point) {
        if (counters[point] != n)
            continue;
        if (lowest == 0 || PointLevelValue(point, level) < PointLevelValue(lowest, level))
            lowest = point;
    }
    return lowest ? RaisePoint(lowest) : 0;
}

void TableScene::ChooseLead()
{
    int hand[HAND_SLOTS];
    const int n = CollectHand(hand);
    if (n <= 0)
        return;
    SortByLevelValue(hand);
    const int point = CardPoint(hand[n - 1]);
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    if (point > 0 && point < POINT_SLOTS && counters[point] > 3) {
        for (int group = 1; group <= LARGEST_LEAD_GROUP; ++group)
            if (RaiseLowestGroup(group))
                return;
        return;
    }
    RaisePoint(point);
}

int TableScene::CollectByPointCount(int* list, int n) const
{
    int hand[HAND_SLOTS];
    const int total = CollectHand(hand);
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    int kept = 0;
    for (int i = 0; i < total; ++i) {
        const int point = CardPoint(hand[i]);
        if (point > 0 && point < POINT_SLOTS && counters[point] == n)
            list[kept++] = hand[i];
    }
    std::fill(list + kept, list + HAND_SLOTS, -1);
    return kept;
}

void TableScene::AutoSelectHint()
{
    const int32_t* last = GetLastPlay();
    if (*last == -1) {
        ChooseLead();
        return;
    }
    ClearSelection();
    const CardCombination& toBeat = GetTableBlock()->lastPlay;
    int list[HAND_SLOTS];
    int found[HAND_SLOTS];
    CollectByPointCount(list, toBeat.nCount);
    if (!FindHint(list, found, toBeat, CARDTYPE_ALL, 0)) {
        CollectHand(list);
        if (!FindHint(list, found, toBeat, CARDTYPE_ALL, 0) && !FindHint(list, found, toBeat, CARDTYPE_ALL, 1))
            return;
    }
    const int own = OwnChair();
    for (int i = 0; i < HAND_SLOTS && found[i] != -1; ++i) {
        CardSprite* card = FindSprite(own, found[i]);
        if (!card || card->state != CARD_IN_HAND || card->code != found[i])
            continue;
        card->selected = 1;
        card->Update();
    }
    UpdatePlayButton();
}

int TableScene::AutoAct(int chair)
{
    if (IsLookingOn() || !IsChair(chair))
        return 0;
    ClearSelection();
    const int32_t lastChair = *GetLastPlay();
    if (lastChair == -1) {
        uint8_t record[PLAY_RECORD_SIZE] {};
        const int32_t fields[] = { chair, 1, lastChair };
        std::memcpy(record + 12, fields, sizeof fields);
        std::memset(record + 64, 0xFF, PLAY_RECORD_SIZE - 64);
        return SendTableMessage(TABLE_MSG_PLAY, PLAY_RECORD_SIZE, record);
    }
    uint8_t record[PASS_RECORD_SIZE] {};
    const int32_t acted = chair;
    std::memcpy(record + 8, &acted, sizeof acted);
    std::memcpy(record + 16, &lastChair, sizeof lastChair);
    return SendTableMessage(TABLE_MSG_PASS, PASS_RECORD_SIZE, record);
}

void TableScene::AutoActForOffline(const void* indicator)
{
    int offline = -1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        if (indicator && m_seatPanels[chair] && m_seatPanels[chair]->GetOfflineIndicator() == indicator)
            offline = chair;
    if (offline < 0)
        return;
    // The first chair after it in turn order that is still online acts for it.
    int chair = PrevChair(offline);
    while (chair != offline && m_seatPanels[chair] && m_seatPanels[chair]->GetOfflineIndicator()->IsVisible())
        chair = PrevChair(chair);
    if (chair == OwnChair() && !IsLookingOn())
        AutoAct(offline);
}
