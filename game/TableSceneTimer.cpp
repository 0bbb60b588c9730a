// The table scene's turn clock: the one-second view timer, the stall checks it sends, and the
// lead choice of automatic play.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/DigitClock.h"
#include "framework/GameTableView.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"

using namespace vinq::game;

namespace {

constexpr UINT TURN_TICK_MS = 1000;
constexpr int TABLE_MSG_STALL_CHECK = 19840327;
constexpr int TABLE_MSG_STALL_UNANSWERED = 19840328;
constexpr int TABLE_MSG_STALL_AGAIN = 19840329;
constexpr unsigned STALL_FOLLOW_UP_MS = 3000;
// The largest group automatic play leads from when the lowest point is held four times or more.
constexpr int LARGEST_LEAD_GROUP = 8;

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
