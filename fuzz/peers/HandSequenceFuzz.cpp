// A hand's tricks and tribute step under any sequence of records, from any chair: a seeded deal
// (and, as the input says, a second hand that owes tribute), then the records the input
// describes, each accepted or refused; then the server's own automatic play to the end. Nothing
// may crash, every card stays accounted for, and the hand always ends.
//
// Input: [seed] [bit 0: play a first hand out automatically first] then records, each
// [chair in bits 0..1, kind (bits 2..7) mod 6: 0 a play, 1 a pass, 2 a payment, 3 a return,
// 4 shown, 5 the automatic act of whoever owes one] and for a play [card count mod 9] [cards], for a
// payment or return [card]; a card byte is a code (mod 109) less 1.
#include "fuzz/support/FuzzScratch.h"
#include "peers/server/ServerHand.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace vinq::peers;

namespace {

void PutInt(std::vector<BYTE>& record, size_t offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, 4);
}

// Every card in a hand, on the table or cleared away, and only once.
void CheckCards(ServerHand& hand)
{
    int inHands = 0;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        inHands += static_cast<int>(hand.HandCards(c).size());
    int away = 0;
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardRecord& card = hand.Table().Card(i);
        if (card.nState < 1 || card.nState > 3 || card.nOwner < 0 || card.nOwner >= GUANDAN_CHAIRS)
            __builtin_trap();
        away += card.nState != 1;
    }
    if (inHands + away != CARD_COUNT)
        __builtin_trap();
}

// The automatic act of whoever owes one now; false when nothing is owed.
bool ActAutomatically(ServerHand& hand)
{
    std::vector<int> chairs;
    std::vector<TableRecordOut> out;
    std::string refusal;
    if (const int code = hand.Tribute().Owed(&chairs)) {
        for (int chair : chairs) {
            const std::vector<BYTE> record = hand.Tribute().AutomaticRecord(code, chair);
            const bool ok = code == kPayTributeCode ? hand.Tribute().Pay(chair, record.data(), &out, &refusal)
                : code == kReturnTributeCode        ? hand.Tribute().Return(chair, record.data(), &out, &refusal)
                                                    : hand.Tribute().Shown(chair, &out, &refusal);
            if (!ok)
                __builtin_trap();
        }
        return true;
    }
    if (!(hand.Table().GetState() & TABLE_STATE_PLAY) || hand.Tricks().Over())
        return false;
    const int chair = hand.Table().GetActiveChair();
    std::vector<BYTE> record, sent;
    const bool ok = hand.Tricks().AutomaticRecord(chair, &record) == kPlayCode
        ? hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal)
        : hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
    if (!ok)
        __builtin_trap();
    return true;
}

void PlayOut(ServerHand& hand)
{
    for (int acts = 0; ActAutomatically(hand); ++acts)
        if (acts > 2000)
            __builtin_trap();
    if (!hand.Tricks().Over())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The settled hands' deposit log goes beside the program: into a folder of our own.
    static const bool ready = [] {
        PlatformClock::UseManual();
        PlatformSetProgramDirectory(vinq::fuzz::FuzzScratch("hand-sequence"));
        return true;
    }();
    (void)ready;
    DevRoom room;
    room.id = 7001;
    ServerHand hand(room, 3, data[0]);
    const std::array<HandPlayer, GUANDAN_CHAIRS> players { {
        { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
    hand.Start(players, 1001, 0);
    if (data[1] & 1) {
        PlayOut(hand);
        hand.Finish();
        hand.Start(players, 1001, 0);
    }
    size_t at = 2;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    auto card = [&]() { return next() % 109 - 1; };
    while (at < size) {
        const int op = next();
        const int chair = op & 3;
        std::vector<BYTE> record, sent;
        std::vector<TableRecordOut> out;
        std::string refusal;
        switch ((op >> 2) % 6) {
        case 0: {
            record.assign(kPlayRecordSize, 0xFF);
            PutInt(record, kPlayChairOffset, chair);
            PutInt(record, 16, 0);
            const int n = next() % 9;
            for (int i = 0; i < n; ++i)
                PutInt(record, kPlayCombinationOffset + offsetof(CardCombination, nCards) + 4 * i, card());
            hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal);
            break;
        }
        case 1:
            record.assign(kPassRecordSize, 0);
            hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
            break;
        case 2:
        case 3:
            record.assign(kReturnRecordSize, 0);
            PutInt(record, 0, chair);
            PutInt(record, 4, card());
            if ((op >> 2) % 6 == 2)
                hand.Tribute().Pay(chair, record.data(), &out, &refusal);
            else
                hand.Tribute().Return(chair, record.data(), &out, &refusal);
            break;
        case 4:
            hand.Tribute().Shown(chair, &out, &refusal);
            break;
        default:
            ActAutomatically(hand);
            break;
        }
        CheckCards(hand);
    }
    PlayOut(hand);
    CheckCards(hand);
    return 0;
}
