// The stand-in server's accounts: for each user of the development description the silver in
// the game and in the safe box, the protection password (or none), score, level and member
// bit, and what was spent today on props. The server answers from these alone, never from the
// amounts a client reports. The rules of the transfers, the safe box's challenge and the props
// purchase are here; the requests that carry them are the tables'.
//
// Threads: the core's table thread only.
#pragma once

#include "peers/common/DevDescription.h"
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace vinq::peers {

constexpr int kPropsPurchaseCode = 220612;
// What a user without a protection password may spend on props in one day.
constexpr int kDailySpendLimit = 2000000;

struct Account {
    int userId { 0 };
    int silver { 0 };
    int safeBox { 0 };
    std::string password; // digits; empty: none
    int score { 0 };
    int level { 0 };
    bool member { false };
    // The day (yyyymmdd) of spentToday.
    int spentDay { 0 };
    int spentToday { 0 };
    // The challenge of the last safe-box query; one withdrawal uses it up.
    int checkCode { -1 };
};

// The price of the props for a member or not; 0 for a props id that has none.
int PropsPrice(int propsId, bool member);
// The answer to the challenge: the password's digits cut from the left into groups of four
// (the last one shorter), their values added, plus the check code's two halves.
int ProtectAnswer(const std::string& password, int checkCode);
// The local date as yyyymmdd, of platform time.
int Today();

// The silver a player of the room must carry, from the sections MinSilver and MaxSilver of the
// server's settings (keyed by room id, read at each use); 0 sets no bound.
struct RoomSilverLimits {
    int minimum { 0 };
    int maximum { 0 };
};
RoomSilverLimits ReadRoomSilverLimits(int roomId);

// Transfer replies.
constexpr int kReplyNotEnoughSilver = 60005;
constexpr int kReplyWrongAnswer = 1011;
constexpr int kReplyNoProtection = 60000;
constexpr int kReplyTransferReady = 211421;
constexpr int kReplyTransferPlaying = 211422;
constexpr int kReplyBelowRoomMinimum = 211424;
constexpr int kReplyAboveRoomMaximum = 211425;

class ServerAccounts {
public:
    explicit ServerAccounts(const DevDescription& description);

    Account* Find(int userId);
    const Account* Find(int userId) const;

    // A props purchase paid from the safe box: false with the text the client shows.
    bool BuyProps(Account& account, int propsId, int password, bool lookOn, int day, std::string* text);

private:
    std::map<int, Account> m_accounts;
};

} // namespace vinq::peers
