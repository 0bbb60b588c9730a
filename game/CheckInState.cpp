/*
 * Turns the JSON replies of the sign-in into CheckInReply records and then takes those over into
 * the state. The parsers write to the caller's record and ApplyReply alone updates the state, so
 * parsing and applying can be done apart. A field that is missing or of the wrong type becomes 0,
 * false or empty text; a reply fails only when its text does not parse or its root is of another
 * kind.
 */
#include "game/CheckInState.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <json/json.h>

namespace {

// The reply's root, when the text parses to an object or to null.
bool ParseRoot(const char* text, Json::Value* root)
{
    if (!text)
        return false;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text, text + std::strlen(text), root, &errors))
            return false;
    } catch (const std::exception&) {
        // Nesting past the reader's depth limit.
        return false;
    }
    // The text "null" is accepted and yields default values, while "[]" or "5" is refused.
    return root->isObject() || root->isNull();
}

// A member of an object root; null for a null root or a missing member.
const Json::Value& Member(const Json::Value& root, const char* name)
{
    // Static because a reference to it is returned and must outlive the call.
    static const Json::Value none;
    return root.isObject() ? root[name] : none;
}

// The isInt test keeps asInt from throwing: a string, or a number too large for an int such as
// 3000000000, gives 0.
int IntOf(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }
bool BoolOf(const Json::Value& value) { return value.isBool() && value.asBool(); }
CString TextOf(const Json::Value& value) { return value.isString() ? CString(value.asCString()) : CString(); }

} // namespace

bool CheckInState::ParseQueryReply(const char* text, CheckInReply* reply)
{
    Json::Value root;
    reply->code = CHECKIN_QUERY;
    reply->parsed = ParseRoot(text, &root);
    // Apart from code and parsed, the record keeps whatever it held before.
    if (!reply->parsed)
        return false;
    reply->status = IntOf(Member(root, "Status"));
    reply->message = TextOf(Member(root, "Message"));
    reply->totalDays = IntOf(Member(root, "TotalJoinNum"));
    const Json::Value& list = Member(root, "Reward");
    // A missing or null list counts as given and empties the state's rewards; a value of another
    // type, such as a number, leaves them as they are.
    reply->rewardsGiven = list.isArray() || list.isNull();
    reply->rewards.clear();
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            // An element that is no object is no reward.
            if (!element.isObject())
                continue;
            CheckInReward reward;
            reward.bRewarded = BoolOf(element["IsRewarded"]);
            reward.nContinueDays = IntOf(element["ContinueJoinNum"]);
            reward.nSilver = IntOf(element["SilverNum"]);
            reply->rewards.push_back(reward);
        }
    }
    return true;
}

bool CheckInState::ParseSignReply(const char* text, CheckInReply* reply)
{
    Json::Value root;
    reply->code = CHECKIN_SIGN;
    reply->parsed = ParseRoot(text, &root);
    if (!reply->parsed)
        return false;
    reply->status = IntOf(Member(root, "Status"));
    reply->message = TextOf(Member(root, "Message"));
    // With any other status silver is not written, and ApplyReply makes the same test before using
    // it.
    if (reply->status == CHECKIN_STATUS_OK)
        reply->silver = IntOf(Member(root, "SilverNum"));
    return true;
}

void CheckInState::ApplyReply(const CheckInReply& reply)
{
    if (!reply.parsed)
        return;
    if (reply.code == CHECKIN_QUERY) {
        nQueryStatus = reply.status;
        strQueryMessage = reply.message;
        nTotalDays = reply.totalDays;
        if (reply.rewardsGiven)
            rewards = reply.rewards;
    } else if (reply.code == CHECKIN_SIGN) {
        // The reward list and the query status are not touched, so a claimed day shows in rewards
        // only after another query reply.
        nSignStatus = reply.status;
        strSignMessage = reply.message;
        if (reply.status == CHECKIN_STATUS_OK)
            nSignSilver = reply.silver;
    }
}
