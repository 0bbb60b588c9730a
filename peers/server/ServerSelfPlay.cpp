/*
 * Plays whole hands without a network by feeding requests straight into a local core that
 * ServerTables serves. RunSelfPlay seats four local connections, then for each hand delivers their
 * starts and keeps moving the manual clock to the core's next timer until the table reports no
 * running hand. The clock has to be manual before the core and tables are built, and the robots
 * have to be seated before the first start.
 */
#include "peers/server/ServerSelfPlay.h"

#include "framework/GameRequests.h"
#include "peers/server/ServerBytes.h"
#include "peers/server/ServerTables.h"
#include "platform/base/Clock.h"

#include <array>

namespace vinq::peers {

namespace {

// Used when the caller gives no description. It goes through the same parser as any other and has
// one table and four users, just what RunSelfPlay asks for.
const char kRobotRoom[] = "[room 7001]\ngame = 1070900\nname = self-play\narea = robots\ntitle = self-play\n"
                          "options = 0\nconfig = 0\nlevels = 2|3|4|5|6|7|8|9|10|J|Q|K|A\n"
                          "[table 7001 1]\nseats = 0\n"
                          "[user 9001]\nname = robot 1\n[user 9002]\nname = robot 2\n"
                          "[user 9003]\nname = robot 3\n[user 9004]\nname = robot 4\n";
// More timers than any hand needs: each act of a hand arms one.
constexpr int kTimersPerHand = 2000;

// Only user, room, table and chair are filled in; the other bytes of the enter record stay zero.
std::vector<BYTE> EnterBody(int userId, int roomId, int tableNo, int chair)
{
    std::vector<BYTE> body(kEnterInfoSize, 0);
    PutInt(body, 0, userId);
    PutInt(body, 12, roomId);
    PutInt(body, 16, tableNo);
    PutInt(body, 20, chair);
    return body;
}

} // namespace

// error must point to a string, as each failure writes its reason there. A run that fails keeps no
// result: core and tables end with the call.
bool RunSelfPlay(const SelfPlayOptions& options, std::string* error)
{
    DevDescription description;
    if (options.description) {
        description = *options.description;
    } else if (!ParseDevDescription(kRobotRoom, "self-play", &description, error)) {
        return false;
    }
    if (description.tables.empty() || description.users.size() < kTableChairs) {
        *error = "self-play needs a table and four users";
        return false;
    }
    // Room, table and user ids are taken now, because the description is moved into the tables
    // further down.
    const int roomId = description.tables.front().roomId;
    const int tableNo = description.tables.front().tableNo;
    std::array<int, kTableChairs> users;
    for (int c = 0; c < kTableChairs; ++c)
        users[c] = description.users[c].id;

    // This holds for the whole process and is not switched back at the end.
    PlatformClock::UseManual();
    ServerCoreOptions coreOptions;
    // Calling an empty std::function throws, so a missing log becomes one that does nothing.
    coreOptions.log = options.log ? options.log : [](const std::string&) {};
    ServerCore core(std::move(coreOptions));
    ServerBehaviour behaviour;
    behaviour.seed = options.seed;
    // The tables keep a reference to the core, so they are declared after it and destroyed before
    // it.
    ServerTables tables(core, std::move(description), std::move(behaviour));
    tables.WriteJournal(options.journal);

    std::array<int, kTableChairs> robots;
    for (int c = 0; c < kTableChairs; ++c) {
        robots[c] = core.AddLocalConnection();
        core.DeliverLocal(robots[c], kEnterGameCode, false, EnterBody(users[c], roomId, tableNo, c));
        // As a client that has shown the table: a table-request room starts on it.
        std::vector<BYTE> entered(kTableMessageHead, 0);
        // The data length at offset 16 stays 0, which TableMessage accepts for this code with a
        // body of just the head.
        PutInt(entered, 0, roomId);
        PutInt(entered, 8, kReadyStateCode);
        core.DeliverLocal(robots[c], kTableMessageCode, false, entered);
    }
    for (int hand = 1; hand <= options.hands; ++hand) {
        for (int robot : robots)
            core.DeliverLocal(robot, framework::kRequestStartGame, false, std::vector<BYTE>(32, 0));
        // Tested only after all four have pressed start, since the hand may wait for the last of
        // them.
        if (!tables.HandRunning(roomId, tableNo)) {
            *error = "hand " + std::to_string(hand) + " did not start";
            return false;
        }
        // Running is tested first, so a hand that ends on its last timer counts as played. At most
        // kTimersPerHand rounds are made; that limit or an empty timer queue turns a stuck hand
        // into an error instead of an endless loop.
        for (int timers = 0; tables.HandRunning(roomId, tableNo); ++timers) {
            uint64_t at = 0;
            if (timers == kTimersPerHand || !core.NextTimer(&at)) {
                *error = "hand " + std::to_string(hand) + " stopped with nothing to wait for";
                return false;
            }
            const uint64_t now = PlatformClock::NowMs();
            // The times are unsigned, so a timer already due must not be subtracted. At 5000, a
            // timer at 8000 advances the clock by 3000; one at 4000 runs without moving it.
            if (at > now)
                PlatformClock::Advance(at - now);
            core.RunDueLocal();
        }
    }
    return true;
}

} // namespace vinq::peers
