// The sign-in service's state: per user a run of five days, kept in memory. The day is the UTC
// day of the platform clock, so a scaled run moves through its days. A claim is accepted once
// per day, on the day after the last claim (or at the start of a run); a missed day or a full
// run starts a new one. The key proves nothing (it has no secret), so nothing the client says
// about its reward is believed: the silver comes from this table alone.
//
// Threads: any; one lock guards the users.
#pragma once

#include "peers/common/HttpRequest.h"
#include "peers/web/WebBehaviour.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vinq::peers {

constexpr int kCheckInActivity = 89;
constexpr int kCheckInDays = 5;
constexpr int kCheckInSilver[kCheckInDays] = { 100, 200, 300, 400, 500 };

enum class CheckInKind { Query, Claim };

struct CheckInAnswer {
    int status { 200 };
    std::string contentType { "application/json; charset=utf-8" };
    std::string body;
};

// md5 of "89|<user id>|<time as sent>" in lowercase hexadecimal.
std::string CheckInKey(const std::string& userId, const std::string& time);

// The user id a request names ("UserId" in the query, "userid" in the claim); -1 when none.
int CheckInUserId(CheckInKind kind, const std::vector<HttpQueryParam>& params);

class CheckInService {
public:
    // Answers one request of its decoded parameters in the given mode; a mode other than the
    // normal and the slow one leaves the state alone. A user not seen before starts with
    // signedBefore days signed, the last of them yesterday.
    CheckInAnswer Answer(
        CheckInKind kind, const std::vector<HttpQueryParam>& params, CheckInMode mode, int signedBefore = 0);

private:
    struct UserRun {
        int claimed { 0 };
        long long lastClaimDay { -1 };
    };

    // The run as it stands today: a broken or finished run starts again.
    UserRun& RunOf(int userId, long long today, int signedBefore);
    std::string QueryReply(const UserRun& run, long long today, CheckInMode mode) const;

    std::mutex m_lock;
    std::map<int, UserRun> m_users;
};

} // namespace vinq::peers
