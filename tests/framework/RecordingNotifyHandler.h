// A notification handler that keeps the code and the whole body of each notification it is
// handed (so a body shorter than its length shows under ASan) and hands none to a handler.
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

    struct Notification {
        int code;
        std::vector<BYTE> body;
        bool operator==(const Notification&) const = default;
    };
    std::vector<Notification> dispatched;
};
