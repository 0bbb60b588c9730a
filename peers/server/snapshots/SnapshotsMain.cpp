// vinq-snapshots: writes the game-data block the server sends a client of a running hand, one
// file per phase and viewer, into a folder: a hand just dealt, a trick under way, the tribute
// and the return of it, each for a seated player, a looker and a looker who may see the hand.
// The restore harness's corpus is minimised from these files.
#include "peers/server/ServerHand.h"
#include "peers/server/ServerPlay.h"
#include "peers/server/ServerTribute.h"
#include "platform/base/Clock.h"
#include "rules/CardTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace vinq::peers;

namespace {

const std::array<HandPlayer, GUANDAN_CHAIRS> kPlayers { {
    { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };

void PutInt(std::vector<BYTE>& record, size_t offset, int value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<BYTE>(static_cast<unsigned>(value) >> (8 * i));
}

std::unique_ptr<ServerHand> Dealt(uint64_t seed)
{
    DevRoom room;
    room.id = 7001;
    auto hand = std::make_unique<ServerHand>(room, 3, seed);
    return hand->Start(kPlayers, 1001, 0) == START_OK ? std::move(hand) : nullptr;
}

// A second hand after a double, on the first seed whose payers do not resist.
std::unique_ptr<ServerHand> InTribute()
{
    for (uint64_t seed = 1; seed < 100; ++seed) {
        std::unique_ptr<ServerHand> hand = Dealt(seed);
        if (!hand)
            return nullptr;
        CCardTable& table = hand->Table();
        table.SetState(0);
        const int places[GUANDAN_CHAIRS] = { 1, 4, 2, 3 };
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            table.SetPlace(c, places[c]);
            table.SetLevel(c, c % 2 == 0 ? 4 : 2);
        }
        if (hand->Start(kPlayers, 1001, 0) == START_OK && table.GetState() == (TABLE_STATE_TRIBUTE | TABLE_STATE_RUNNING))
            return hand;
    }
    return nullptr;
}

// The chair's highest card that is no wild card, as a payer must give.
int HighestPayable(ServerHand& hand, int chair)
{
    const CCardTable& table = hand.Table();
    const int level = table.GetCurrentLevel();
    int best = -1;
    for (int code : hand.HandCards(chair))
        if (!table.IsWildCard(code) && (best < 0 || CardLevelValue(code, level) > CardLevelValue(best, level)))
            best = code;
    return best;
}

// Every chair that owes pays its highest card; the others are refused and pay nothing.
bool PayAll(ServerHand& hand)
{
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair) {
        std::vector<BYTE> record(kReturnRecordSize, 0);
        PutInt(record, 0, chair);
        PutInt(record, 4, HighestPayable(hand, chair));
        PutInt(record, 12, -1);
        std::vector<TableRecordOut> out;
        std::string refusal;
        hand.Tribute().Pay(chair, record.data(), &out, &refusal);
    }
    if (hand.Table().GetState() & TABLE_STATE_RETURN)
        return true;
    std::fprintf(stderr, "vinq-snapshots: the tribute did not end in its return\n");
    return false;
}

// The leader leads his lowest card and the next chair passes.
bool StartTrick(ServerHand& hand)
{
    CCardTable& table = hand.Table();
    const int leader = table.GetActiveChair();
    const int level = table.GetCurrentLevel();
    std::vector<int> cards = hand.HandCards(leader);
    const int low = *std::min_element(cards.begin(), cards.end(),
        [level](int a, int b) { return CardLevelValue(a, level) < CardLevelValue(b, level); });
    std::vector<BYTE> play(kPlayRecordSize, 0);
    PutInt(play, kPlayChairOffset, leader);
    PutInt(play, 20, (leader + 3) % 4);
    for (int i = 0; i < HAND_SLOTS; ++i)
        PutInt(play, 64 + 4 * i, i == 0 ? low : -1);
    std::vector<BYTE> out;
    std::string refusal;
    if (!hand.Tricks().Play(leader, play.data(), kPlayRecordSize, &out, &refusal)) {
        std::fprintf(stderr, "vinq-snapshots: the lead: %s\n", refusal.c_str());
        return false;
    }
    const int next = (leader + 3) % 4;
    std::vector<BYTE> pass(kPassRecordSize, 0);
    PutInt(pass, kPassChairOffset, next);
    return hand.Tricks().Pass(next, pass.data(), &out, &refusal);
}

bool WriteViews(ServerHand& hand, const std::string& folder, const char* phase)
{
    const struct {
        const char* name;
        HandViewer viewer;
    } views[] = {
        { "seated", { 0, false, false } },
        { "looker", { 1, true, false } },
        { "shown", { 2, true, true } },
    };
    for (const auto& view : views) {
        std::vector<BYTE> block;
        hand.AppendGameData(block, view.viewer);
        const std::string path = folder + "/" + phase + "-" + view.name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        if (!file) {
            std::fprintf(stderr, "vinq-snapshots: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vinq-snapshots FOLDER\n");
        return 2;
    }
    PlatformClock::UseManual();
    const std::string folder = argv[1];
    std::unique_ptr<ServerHand> dealt = Dealt(7);
    if (!dealt || !WriteViews(*dealt, folder, "dealt"))
        return 1;
    if (!StartTrick(*dealt) || !WriteViews(*dealt, folder, "trick"))
        return 1;
    std::unique_ptr<ServerHand> tribute = InTribute();
    if (!tribute || !WriteViews(*tribute, folder, "tribute"))
        return 1;
    if (!PayAll(*tribute) || !WriteViews(*tribute, folder, "return"))
        return 1;
    return 0;
}
