// The daily sign-in's state and the service's two replies. The worker parses a reply into a
// CheckInReply; the table scene applies the record to its CheckInState on the UI thread, so
// the state itself is never seen by the worker. The parsers read every value by its JSON
// type (a value of another type counts as missing) and never throw; any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"

// The request codes of the sign-in queue.
enum CheckInRequest : int {
    CHECKIN_QUERY = 1,
    CHECKIN_SIGN = 2,
};

// The service's activity of the daily sign-in.
constexpr int CHECKIN_ACTIVITY = 89;
// The status the service answers for a claimable day and for a done sign-in.
constexpr int CHECKIN_STATUS_OK = 1;
// The query status the client sets itself after a sign-in: no day is claimable until the
// next query.
constexpr int CHECKIN_STATUS_SIGNED = 4;

struct CheckInReward {
    int nContinueDays { 0 };
    bool bRewarded { false };
    int nSilver { 0 };
};

// One parsed reply. parsed is false when the text was not JSON or its root neither an object
// nor null: the state then stays as it is.
struct CheckInReply {
    int code { 0 };
    bool parsed { false };
    int status { 0 };
    CString message;
    // The query's total days; the sign-in's silver (read only when the status is 1).
    int totalDays { 0 };
    int silver { 0 };
    // The query's "Reward" was an array or absent: the list is replaced by rewards.
    bool rewardsGiven { false };
    std::vector<CheckInReward> rewards;
};

class CheckInState {
public:
    static bool ParseQueryReply(const char* text, CheckInReply* reply);
    static bool ParseSignReply(const char* text, CheckInReply* reply);
    // A parsed reply into the state: the query's or the sign-in's fields.
    void ApplyReply(const CheckInReply& reply);

    int nQueryStatus { 0 };
    int nSignStatus { 0 };
    int nTotalDays { 0 };
    int nSignSilver { 0 };
    int bFilled { 0 };
    int nCurrentDay { 0 };
    CString strQueryMessage;
    CString strSignMessage;
    std::vector<CheckInReward> rewards;
};
