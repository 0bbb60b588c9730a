// The tables' answers to any request: four players seated at a table on local connections of a
// core (no sockets), a looker, and, as the input says, the hand started and the clock moved on;
// then one request of a code the input picks, from a connection it picks, with the rest of the
// input as the body. Nothing may crash or read past a body, and the tables stay consistent.
//
// Input: [who: bits 0..2 the sender (0..3 a player, 4 the looker, 5 a connection that never
// entered), bit 5 the clock moves on a minute, bit 6 the request waits, bit 7 the hand starts]
// [the code's index in kCodes] [the body]. A table message (229510) takes its code from the
// body's byte 8 (19840324 + value mod 22). kCodes only grows at its end: the corpus names codes
// by their index.
#include "peers/server/ServerTables.h"
#include "platform/base/Clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vinq::peers;

namespace {

const int kCodes[] = {
    201001, 200110, 201020, 201130, 201125, 201120, 201160, 201140, 201200, 201210, 201211, 201161, 201302,
    201300, 201303, 214000, 214001, 214010, 200040, 200043, 200041, 200042, 201180, 214102, 214104, 229510,
    220604, 220602, 220611, 229550, 229560, 229590, 220612,
};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

const char kDescription[] = "[room 7001]\ngame = 1070900\nname = r\narea = a\ntitle = t\noptions = 5\nconfig = 0\n"
                            "levels = 2|3|4|5|6|7|8|9|10|J|Q|K|A\n"
                            "[table 7001 3]\nseats = 1001 1002 1003 1004\n[table 7001 4]\nseats = 0\n"
                            "[user 1001]\nname = a\nsilver = 5000\nsafebox = 100000\nprotect = 1234\nscore = -5\n"
                            "[user 1002]\nname = b\nsilver = 800\nsafebox = 40000\n"
                            "[user 1003]\nname = c\nmember = 1\nsafebox = 9000000\n"
                            "[user 1004]\nname = d\n[user 1005]\nname = e\n";

std::vector<BYTE> EnterBody(int userId, int chair, bool lookOn)
{
    std::vector<BYTE> body(108, 0);
    const int32_t fields[][2] = { { 0, userId }, { 12, 7001 }, { 16, 3 }, { 20, chair }, { 56, lookOn ? 1 : 0 } };
    for (const auto& [offset, value] : fields)
        std::memcpy(body.data() + offset, &value, 4);
    return body;
}

const DevDescription& Description()
{
    static const DevDescription description = [] {
        DevDescription read;
        std::string error;
        if (!ParseDevDescription(kDescription, "description", &read, &error))
            std::abort();
        return read;
    }();
    return description;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool manual = (PlatformClock::UseManual(), true);
    (void)manual;
    ServerCoreOptions options;
    options.key.assign(128, 7);
    options.greeting = "VinqFuzzGreeting0001";
    options.log = [](const std::string&) {};
    ServerCore core(options);
    // A fresh table for every input: nothing of one run reaches the next.
    ServerTables tables(core, Description(), {});
    int connections[6];
    for (int chair = 0; chair < 4; ++chair) {
        connections[chair] = core.AddLocalConnection();
        core.DeliverLocal(connections[chair], 200110, true, EnterBody(1001 + chair, chair, false));
    }
    connections[4] = core.AddLocalConnection();
    core.DeliverLocal(connections[4], 200110, true, EnterBody(1005, 1, true));
    connections[5] = core.AddLocalConnection();
    const uint8_t who = data[0];
    if (who & 0x80)
        for (int chair = 0; chair < 4; ++chair)
            core.DeliverLocal(connections[chair], 201160, false, std::vector<BYTE>(32, 0));
    if (who & 0x20)
        PlatformClock::Advance(60000);
    const int code = kCodes[data[1] % kCodeCount];
    // A copy of exactly the body, so that a read past it is seen by the sanitizer.
    std::vector<BYTE> body(data + 2, data + size);
    if (code == 229510 && body.size() >= 12) {
        const int32_t message = 19840324 + body[8] % 22;
        std::memcpy(body.data() + 8, &message, 4);
    }
    core.DeliverLocal(connections[(who & 7) % 6], code, (who & 0x40) != 0, std::move(body));
    std::string why;
    if (!tables.CheckTables(&why))
        __builtin_trap();
    return 0;
}
