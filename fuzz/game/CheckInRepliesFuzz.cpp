// The sign-in service's two reply parsers on any text: the input, cut at its first NUL, goes to
// both. A reply that does not parse leaves the state exactly as it was; one that does sets the
// statuses and messages it names, and keeps the list unless it gave one. Nothing may throw.
#include "game/CheckInState.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

CheckInState Before()
{
    CheckInState state;
    state.nQueryStatus = 7;
    state.nSignStatus = 7;
    state.nSignSilver = 9;
    state.strQueryMessage = "before";
    state.strSignMessage = "before";
    state.rewards.resize(3);
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckInState state = Before();
    CheckInReply query;
    const bool queryParsed = CheckInState::ParseQueryReply(text.c_str(), &query);
    Require(queryParsed == query.parsed && query.code == CHECKIN_QUERY);
    state.ApplyReply(query);
    if (!queryParsed) {
        Require(state.nQueryStatus == 7 && state.rewards.size() == 3);
        Require(state.strQueryMessage == "before");
    } else if (!query.rewardsGiven) {
        Require(state.rewards.size() == 3);
    }

    CheckInReply sign;
    const bool signParsed = CheckInState::ParseSignReply(text.c_str(), &sign);
    Require(signParsed == queryParsed && sign.code == CHECKIN_SIGN);
    state.ApplyReply(sign);
    if (!signParsed || sign.status != CHECKIN_STATUS_OK)
        Require(state.nSignSilver == 9);
    if (!signParsed)
        Require(state.nSignStatus == 7 && state.strSignMessage == "before");
    return 0;
}
