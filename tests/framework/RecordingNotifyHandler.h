// A notification handler that keeps the code and the whole body of each notification it is
// handed (so a body shorter than its length shows under ASan); its handlers do nothing.
#pragma once

#include "framework/GameNotifyHandler.h"

#include <vector>

class CRecordingNotifyHandler : public CGameNotifyHandler {
public:
    int DispatchNotification(int nCode, const BYTE* pData, int nLength) override
    {
        dispatched.push_back({ nCode, std::vector<BYTE>(pData, pData + (pData ? nLength : 0)) });
        return 0;
    }
#define VINQ_TEST_NOTIFY(name) \
    int name(const BYTE*, int) override { return 0; }
    VINQ_TEST_NOTIFY(OnScoresUpdate)
    VINQ_TEST_NOTIFY(OnGameEndByLeaver)
    VINQ_TEST_NOTIFY(OnChatText)
    VINQ_TEST_NOTIFY(OnChatNotify)
    VINQ_TEST_NOTIFY(OnCallPlayer)
    VINQ_TEST_NOTIFY(OnHallForward)
    VINQ_TEST_NOTIFY(OnLookerLeft)
    VINQ_TEST_NOTIFY(OnSilverShort)
    VINQ_TEST_NOTIFY(OnScoreShort)
    VINQ_TEST_NOTIFY(OnScoreOverLimit)
    VINQ_TEST_NOTIFY(OnPlayerRoundLimit)
    VINQ_TEST_NOTIFY(OnTableRoundLimit)
    VINQ_TEST_NOTIFY(OnOutsideOpenHours)
    VINQ_TEST_NOTIFY(OnServerText)
    VINQ_TEST_NOTIFY(OnGameResult)
    VINQ_TEST_NOTIFY(OnSafeBoxTransfer)
    VINQ_TEST_NOTIFY(OnMovedToTable)
    VINQ_TEST_NOTIFY(OnAmuletUsed)
    VINQ_TEST_NOTIFY(OnNamesUpdate)
    VINQ_TEST_NOTIFY(OnRecharge)
    VINQ_TEST_NOTIFY(OnScoreChange)
    VINQ_TEST_NOTIFY(OnRemoteResult)
    VINQ_TEST_NOTIFY(OnTableNotice)
    VINQ_TEST_NOTIFY(OnNewClothes)
    VINQ_TEST_NOTIFY(OnMemberChanged)
    VINQ_TEST_NOTIFY(OnLotteryStatus)
    VINQ_TEST_NOTIFY(OnLotteryStatus2)
    VINQ_TEST_NOTIFY(OnLotteryDraw)
    VINQ_TEST_NOTIFY(OnLotteryBroadcast)
    VINQ_TEST_NOTIFY(OnSystemMessage)
    VINQ_TEST_NOTIFY(OnPlayerSeated)
    VINQ_TEST_NOTIFY(OnPlayerLeft)
    VINQ_TEST_NOTIFY(OnRandomTable)
#undef VINQ_TEST_NOTIFY

    struct Notification {
        int code;
        std::vector<BYTE> body;
        bool operator==(const Notification&) const = default;
    };
    std::vector<Notification> dispatched;
};
