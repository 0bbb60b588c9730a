// Self-play: four robots of the server's own sit at one table, say they have entered it
// (19840333), press start before each hand and never send anything else, so that every act of
// every hand (plays, passes, tribute and return) is the server's own on expiry. It runs on the
// manual platform clock, moving it on to the next deadline each time, until the hands are
// played.
//
// Threads: any one thread; it drives a core that is never started, and switches the platform
// clock to manual.
#pragma once

#include "peers/common/DevDescription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vinq::peers {

struct SelfPlayOptions {
    int hands { 1 };
    // The deals and the draws from this seed; else the system's source.
    std::optional<uint64_t> seed;
    // The journal's folder; none when empty.
    std::string journal;
    // The tables' log lines; none when empty.
    std::function<void(const std::string& line)> log;
    // The room and table played at, with its four users; the first table of the
    // description when set, else a room of the server's own.
    std::optional<DevDescription> description;
};

// False with why when a hand did not start or stopped on its way.
bool RunSelfPlay(const SelfPlayOptions& options, std::string* error);

} // namespace vinq::peers
