// A hand's tricks and tribute step under any sequence of records, from any chair: a seeded deal
// (and, as the input says, a second hand that owes tribute), then the records the input
// describes, each accepted or refused; then the server's own automatic play to the end. Nothing
// may crash, every card stays accounted for, every play and payment the table is sent is legal
// by the reference classifier of the tests (the play reads as the type and value sent and beats
// the last one; a tribute is the payer's highest card but the wild ones), and the hand always
// ends.
//
// Input: [seed] [bit 0: play a first hand out automatically first] then records, each
// [chair in bits 0..1, kind (bits 2..7) mod 6: 0 a play, 1 a pass, 2 a payment, 3 a return,
// 4 shown, 5 the automatic act of whoever owes one] and for a play [card count mod 9] [cards], for a
// payment or return [card]; a card byte is a code (mod 109) less 1.
#include "fuzz/support/FuzzScratch.h"
#include "peers/server/ServerHand.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "tests/support/ReferenceClassifier.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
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

int32_t IntOf(const std::vector<BYTE>& record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
}

// The play record the table is sent, against the last play before it.
void CheckPlay(ServerHand& hand, const std::vector<BYTE>& sent, bool leads, int lastType, int lastValue)
{
    const int type = IntOf(sent, kPlayCombinationOffset), value = IntOf(sent, kPlayCombinationOffset + 8);
    const int count = IntOf(sent, kPlayCombinationOffset + 12);
    std::vector<int> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(IntOf(sent, kPlayCombinationOffset + 16 + 4 * i));
    const std::map<int, int> readings = cardtest::RefClassify(codes, hand.Table().GetCurrentLevel(), true);
    auto reading = readings.find(type);
    if (reading == readings.end() || reading->second != value
        || (!leads && !cardtest::RefBeats(type, value, lastType, lastValue)))
        __builtin_trap();
}

// A payment the table is sent: the payer's highest card but the level's heart, by the reference's values.
void CheckPayments(ServerHand& hand, const std::vector<TableRecordOut>& out, const std::vector<std::vector<int>>& before)
{
    const int level = hand.Table().GetCurrentLevel();
    for (const TableRecordOut& message : out) {
        if (message.code != kPayTributeCode)
            continue;
        const int chair = IntOf(message.data, 0), card = IntOf(message.data, 4);
        int highest = -1;
        for (int code : before[chair])
            if (!cardtest::RefWild(code, level))
                highest = std::max(highest, cardtest::RefValue(code, level));
        if (cardtest::RefWild(card, level) || cardtest::RefValue(card, level) != highest)
            __builtin_trap();
    }
}

std::vector<std::vector<int>> Hands(ServerHand& hand)
{
    std::vector<std::vector<int>> hands;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        hands.push_back(hand.HandCards(c));
    return hands;
}

// A play or pass of the chair, checked when accepted.
bool PlayChecked(ServerHand& hand, int chair, int code, const std::vector<BYTE>& record)
{
    const TableSnapshot& data = hand.Table().TableData();
    const bool leads = data.nLastPlayChair < 0;
    const int lastType = data.lastPlay.nType, lastValue = data.lastPlay.nValue;
    std::vector<BYTE> sent;
    std::string refusal;
    if (code == kPassCode)
        return hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
    if (!hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal))
        return false;
    CheckPlay(hand, sent, leads, lastType, lastValue);
    return true;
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
            const std::vector<std::vector<int>> before = Hands(hand);
            const bool ok = code == kPayTributeCode ? hand.Tribute().Pay(chair, record.data(), &out, &refusal)
                : code == kReturnTributeCode        ? hand.Tribute().Return(chair, record.data(), &out, &refusal)
                                                    : hand.Tribute().Shown(chair, &out, &refusal);
            if (!ok)
                __builtin_trap();
            CheckPayments(hand, out, before);
            out.clear();
        }
        return true;
    }
    if (!(hand.Table().GetState() & TABLE_STATE_PLAY) || hand.Tricks().Over())
        return false;
    const int chair = hand.Table().GetActiveChair();
    std::vector<BYTE> record;
    const int code = hand.Tricks().AutomaticRecord(chair, &record);
    if (!PlayChecked(hand, chair, code, record))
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
            PlayChecked(hand, chair, kPlayCode, record);
            break;
        }
        case 1:
            record.assign(kPassRecordSize, 0);
            PlayChecked(hand, chair, kPassCode, record);
            break;
        case 2:
        case 3:
            record.assign(kReturnRecordSize, 0);
            PutInt(record, 0, chair);
            PutInt(record, 4, card());
            if ((op >> 2) % 6 == 2) {
                const std::vector<std::vector<int>> before = Hands(hand);
                hand.Tribute().Pay(chair, record.data(), &out, &refusal);
                CheckPayments(hand, out, before);
            } else {
                hand.Tribute().Return(chair, record.data(), &out, &refusal);
            }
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
