/*
 * Answers the two requests of a daily check-in, a query and a claim, with small JSON bodies, or
 * with deliberately odd ones when a mode asks for them. Answer first serves the modes that ignore
 * the request, then checks the parameters and the key, and only then takes the lock and gets the
 * user's run from RunOf. RunOf has to come before any look at the run, because it restarts one
 * that has lapsed or was completed on an earlier day. A query describes the run through
 * QueryReply; a claim advances it, in the normal and slow modes only.
 */
#include "peers/web/CheckInService.h"

#include "net/Md5.h"
#include "net/NetHelpers.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vinq::peers {

namespace {

// In a query's reply this means that today's reward can still be claimed; in a claim's reply, that
// it was granted.
const int kStatusDone = 1;
const int kStatusAlreadyToday = 2;
const int kStatusWrongKey = 3;
const int kStatusRefused = 0;

struct Names {
    const char* userId;
    const char* key;
};

// The two requests spell their parameters differently.
Names NamesOf(CheckInKind kind) { return kind == CheckInKind::Query ? Names { "UserId", "Key" } : Names { "userid", "key" }; }

// Names match exactly, case included, and the first of several wins. The result points into
// params; null means absent, while an empty value is still found.
const std::string* Param(const std::vector<HttpQueryParam>& params, const char* name)
{
    for (const HttpQueryParam& param : params) {
        if (param.name == name)
            return &param.value;
    }
    return nullptr;
}

bool ReadUserId(const std::string& text, int* userId)
{
    long long value = 0;
    if (!ReadDecimal(text, 0, 2147483647, &value))
        return false;
    *userId = static_cast<int>(value);
    return true;
}

// A day number with no local time zone applied: 172799999 ms is day 1 and 172800000 ms is day 2.
long long Today() { return PlatformClock::EpochMs() / 86400000; }

// The message goes in unescaped, so it must hold no quote or backslash, and the whole text must
// fit in 159 characters.
std::string Plain(int status, const char* message)
{
    char text[160];
    std::snprintf(text, sizeof text, "{\"Status\":%d,\"Message\":\"%s\"}", status, message);
    return text;
}

// Days count from 1 but the silver table from 0, so day must be at least 1.
std::string RewardObject(int day, bool rewarded)
{
    char text[96];
    std::snprintf(text, sizeof text, "{\"ContinueJoinNum\":%d,\"IsRewarded\":%s,\"SilverNum\":%d}", day,
        rewarded ? "true" : "false", kCheckInSilver[day - 1]);
    return text;
}

} // namespace

// Hashes the texts as they were sent, not the parsed number: user ids "7" and "07" give different
// keys.
std::string CheckInKey(const std::string& userId, const std::string& time)
{
    std::string text = std::to_string(kCheckInActivity) + "|" + userId + "|" + time;
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, reinterpret_cast<const BYTE*>(text.data()), text.size());
    Md5Final(&context);
    CString hex;
    BytesToHex(context.digest, 16, hex);
    return std::string(hex.GetString());
}

// Gives -1 for a missing or malformed id, since 0 is a valid one. The key is not checked here.
int CheckInUserId(CheckInKind kind, const std::vector<HttpQueryParam>& params)
{
    const std::string* user = Param(params, NamesOf(kind).userId);
    int userId = -1;
    return user && ReadUserId(*user, &userId) ? userId : -1;
}

CheckInAnswer CheckInService::Answer(
    CheckInKind kind, const std::vector<HttpQueryParam>& params, CheckInMode mode, int signedBefore)
{
    CheckInAnswer answer;
    switch (mode) {
    case CheckInMode::NotJson:
        answer.contentType = "text/html; charset=GBK";
        answer.body = "<html><body>Service Unavailable</body></html>";
        return answer;
    case CheckInMode::FailStatus:
        answer.body = Plain(kStatusRefused, "Service busy");
        return answer;
    case CheckInMode::Http500:
        answer.status = 500;
        answer.body = Plain(kStatusRefused, "Internal error");
        return answer;
    default:
        break;
    }
    const Names names = NamesOf(kind);
    const std::string* activity = Param(params, "actid");
    const std::string* user = Param(params, names.userId);
    const std::string* time = Param(params, "time");
    const std::string* key = Param(params, names.key);
    int userId = 0;
    // The null check on user must stand before ReadUserId, which dereferences it. The time only
    // has to be present; its value counts solely through the key.
    if (!activity || *activity != std::to_string(kCheckInActivity) || !user || !ReadUserId(*user, &userId) || !time
        || !key) {
        answer.body = Plain(kStatusRefused, "Missing or malformed parameter");
        return answer;
    }
    if (*key != CheckInKey(*user, *time)) {
        answer.body = Plain(kStatusWrongKey, "Wrong key");
        return answer;
    }
    // In the other modes that get this far a claim is answered but not recorded, so repeating it
    // on the same day gives the same answer.
    const bool changes = mode == CheckInMode::Normal || mode == CheckInMode::Slow;
    // Held until the return: run refers into the shared map, and testing and recording a claim
    // must be one step, or two simultaneous claims could both be granted.
    std::lock_guard<std::mutex> lock(m_lock);
    // Read once, so that a midnight passing in between cannot make RunOf and the claim disagree
    // about the day.
    const long long today = Today();
    UserRun& run = RunOf(userId, today, signedBefore);
    if (kind == CheckInKind::Query) {
        answer.body = QueryReply(run, today, mode);
        return answer;
    }
    const bool claimable = run.lastClaimDay != today && run.claimed < kCheckInDays;
    if (!claimable) {
        answer.body = mode == CheckInMode::StatusText ? "{\"Status\":\"2\",\"Message\":\"Already signed in today\"}"
                                                      : Plain(kStatusAlreadyToday, "Already signed in today");
        return answer;
    }
    // Taken before claimed goes up: with 2 days claimed, index 2 is the third day's silver.
    const int silver = kCheckInSilver[run.claimed];
    if (changes) {
        run.claimed += 1;
        run.lastClaimDay = today;
    }
    char text[128];
    std::snprintf(text, sizeof text,
        mode == CheckInMode::StatusText ? "{\"Status\":\"%d\",\"Message\":\"OK\",\"SilverNum\":%d}"
                                        : "{\"Status\":%d,\"Message\":\"OK\",\"SilverNum\":%d}",
        kStatusDone, silver);
    answer.body = text;
    return answer;
}

CheckInService::UserRun& CheckInService::RunOf(int userId, long long today, int signedBefore)
{
    auto [found, added] = m_users.try_emplace(userId);
    UserRun& run = found->second;
    // signedBefore counts only when the user is first seen. The cap leaves at least one day to
    // claim, and a last claim set to yesterday makes the run claimable today without counting as
    // missed.
    if (added && signedBefore > 0) {
        run.claimed = std::min(signedBefore, kCheckInDays - 1);
        run.lastClaimDay = today - 1;
    }
    // After a claim on day 10, day 11 continues the run (difference 1) and day 12 restarts it
    // (difference 2). A negative last day means no claim yet.
    const bool missedDay = run.lastClaimDay >= 0 && today - run.lastClaimDay > 1;
    // A completed run stays visible for the rest of its last day and starts over on the next.
    const bool finished = run.claimed == kCheckInDays && run.lastClaimDay != today;
    if (missedDay || finished)
        run = UserRun();
    return run;
}

// Expects a run fresh from RunOf, with the lock still held by the caller.
std::string CheckInService::QueryReply(const UserRun& run, long long today, CheckInMode mode) const
{
    const bool claimable = run.lastClaimDay != today && run.claimed < kCheckInDays;
    const int status = claimable ? kStatusDone : kStatusAlreadyToday;
    const char* message = claimable ? "OK" : "Already signed in today";
    char head[160];
    std::snprintf(head, sizeof head,
        mode == CheckInMode::StatusText ? "{\"Status\":\"%d\",\"Message\":\"%s\",\"TotalJoinNum\":%d,\"Reward\":"
                                        : "{\"Status\":%d,\"Message\":\"%s\",\"TotalJoinNum\":%d,\"Reward\":",
        status, message, run.claimed);
    std::string reply = head;
    // The modes change only the shape of Reward: one object, a bare number, or a list that may be
    // short or begin with a bare number.
    switch (mode) {
    case CheckInMode::RewardObject:
        reply += RewardObject(1, run.claimed > 0);
        break;
    case CheckInMode::RewardNumber:
        reply += "5";
        break;
    default: {
        const int days = mode == CheckInMode::FewRewards ? 3 : kCheckInDays;
        reply += "[";
        for (int day = 1; day <= days; ++day) {
            if (day > 1)
                reply += ",";
            // With 2 days claimed, days 1 and 2 are marked as rewarded and the later ones are not.
            reply += mode == CheckInMode::RewardElement && day == 1 ? std::string("1") : RewardObject(day, day <= run.claimed);
        }
        reply += "]";
        break;
    }
    }
    reply += "}";
    return reply;
}

} // namespace vinq::peers
