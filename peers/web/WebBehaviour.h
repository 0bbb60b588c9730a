// How the stand-in web service misbehaves on purpose: the behaviour file's settings (an INI of
// our own) and the sign-in failure modes they name. The reader is pure and bounded; any thread.
//
//   [reply]    Chunked=1           every reply in chunks instead of with a Content-Length
//   [notice]   Variant=normal|missing|upper|wrong
//   [checkin]  Mode=<mode>         the mode of every sign-in request
//              SlowMs=<ms>         how long a slow answer waits, in platform time
//              User<id>=<mode>     the mode of one user's requests
//              Signed<id>=<days>   the days (0..4) that user signed in on before the run,
//                                  the last of them the day before his first request
//   [paths]    <path>=<mode>       the mode of the sign-in requests to that path
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vinq::peers {

enum class CheckInMode {
    Normal,
    FewRewards,     // three rewards instead of five
    NotJson,        // an HTML text
    StatusText,     // "Status" as a JSON text
    RewardObject,   // "Reward" as an object
    RewardNumber,   // "Reward" as a number
    RewardElement,  // a "Reward" element that is not an object
    FailStatus,     // "Status" 0
    Http500,        // HTTP 500 with a JSON body
    Slow,           // the normal answer after SlowMs
    Cut,            // the connection closed halfway through the body
};

enum class NoticeVariant { Normal, Missing, Upper, Wrong };

constexpr size_t kMaxBehaviourFile = 64 * 1024;
constexpr size_t kMaxBehaviourLine = 1024;
// Days signed before the run: at most four, so that a day of the five-day run is left.
constexpr int kSignedBeforeLimit = 4;

struct WebBehaviour {
    bool chunked { false };
    NoticeVariant notice { NoticeVariant::Normal };
    CheckInMode mode { CheckInMode::Normal };
    // Past the client's 30-second read time-out.
    int slowMs { 40000 };
    std::map<int, CheckInMode> userModes;
    std::map<std::string, CheckInMode> pathModes;
    std::map<int, int> signedBefore;

    // The mode of one sign-in request: the user's, else the path's, else the general one.
    CheckInMode ModeFor(int userId, const std::string& path) const;
    // The days the user signed in on before the run; 0 for one the file does not name.
    int SignedBefore(int userId) const;
};

// A whole decimal number, digits only (no sign, at most ten), in [low, high].
bool ReadDecimal(std::string_view text, long long low, long long high, long long* value);

// "normal", "fewrewards", ... (ASCII case ignored); false for any other name.
bool ParseCheckInMode(std::string_view name, CheckInMode* mode);
const char* CheckInModeName(CheckInMode mode);

// Reads the file's text; false with the line and what is wrong on anything it does not know.
bool ReadWebBehaviour(std::string_view text, WebBehaviour* behaviour, std::string* error);

} // namespace vinq::peers
