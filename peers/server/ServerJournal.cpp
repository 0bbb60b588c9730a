/*
 * Turns each event of a hand into one line of text in the file of the table it belongs to.
 * HandStarted must come first: it writes the opening lines and puts the file in a map keyed by
 * room and table, and the other event methods look it up there and write nothing when there is
 * none. The played, passed and tribute lines decode the byte records sent to the table, so their
 * offsets must match the code that builds them. Expired leaves a mark that a later act of the same
 * chair uses up.
 */
#include "peers/server/ServerJournal.h"

#include "peers/server/ServerBytes.h"
#include "peers/server/ServerHand.h"
#include "peers/server/ServerPlay.h"
#include "peers/server/ServerTribute.h"

#include <algorithm>
#include <cstdio>

namespace vinq::peers {

namespace {

// The separator goes before each value but the first, so no blank trails and n = 0 gives an empty
// string.
std::string Numbers(const int32_t* values, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}

// "D3 H3 | codes 2 28"
std::string Cards(const std::vector<int>& codes)
{
    return CardsText(codes) + " | codes " + Numbers(codes.data(), static_cast<int>(codes.size()));
}

std::string LevelName(int level)
{
    static const char* const kNames[] = { "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A" };
    // Levels count from 1, so level 1 is "2", level 3 is "4" and level 13 is "A". A level outside
    // 1 to 13 gives "?" rather than a read past the array.
    return level >= 1 && level <= 13 ? kNames[level - 1] : "?";
}

} // namespace

const char* CombinationName(int type)
{
    switch (type) {
    case CARDTYPE_SINGLE: return "single";
    case CARDTYPE_PAIR: return "pair";
    case CARDTYPE_TRIPLE: return "triple";
    case CARDTYPE_TRIPLE_PAIR: return "triple with pair";
    case CARDTYPE_STRAIGHT: return "straight";
    case CARDTYPE_PAIR_STRAIGHT: return "pair straight";
    case CARDTYPE_TRIPLE_STRAIGHT: return "triple straight";
    case CARDTYPE_BOMB: return "bomb";
    case CARDTYPE_STRAIGHT_FLUSH: return "straight flush";
    case CARDTYPE_BIG_BOMB: return "big bomb";
    case CARDTYPE_FOUR_JOKERS: return "four jokers";
    default: return "type";
    }
}

ServerJournal::HandFile* ServerJournal::FileOf(int roomId, int tableNo)
{
    // A lookup with find leaves no empty entry behind for a table without a file. The map keeps
    // ownership, and the pointer is good only until the table's entry is replaced or erased.
    auto it = m_files.find({ roomId, tableNo });
    return it == m_files.end() ? nullptr : it->second.get();
}

std::string ServerJournal::AutomaticMark(HandFile& file, int chair)
{
    if (file.automaticChair != chair)
        return {};
    // Cleared as it is read, so one expiry marks one act. A call for another chair leaves the mark
    // in place.
    file.automaticChair = -1;
    return " | auto";
}

void ServerJournal::Line(HandFile& file, const std::string& line)
{
    // Line by line, so that a checker may read the hand while it runs.
    file.out << line << std::endl;
}

void ServerJournal::HandStarted(int roomId, int tableNo, CCardTable& table)
{
    if (!Enabled())
        return;
    char name[64];
    // The number runs over all tables and goes up even when the file then fails to open. Hand 7 at
    // table 3 of room 7001 gives /hand-0007-room7001-table3.txt. The longest name three ints can
    // give is 54 characters, which fits the buffer.
    std::snprintf(name, sizeof name, "/hand-%04d-room%d-table%d.txt", ++m_hands, roomId, tableNo);
    auto file = std::make_unique<HandFile>();
    file->out.open(m_directory + name, std::ios::out | std::ios::trunc);
    if (!file->out) {
        // The entry of the table's previous hand is dropped too. Otherwise the events of this hand
        // would be appended to the file of the last one.
        m_files.erase({ roomId, tableNo });
        return;
    }
    int32_t levels[GUANDAN_CHAIRS];
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        levels[c] = table.GetLevel(c);
    const int level = table.GetCurrentLevel();
    Line(*file, "hand " + std::to_string(table.GetBout()) + " | room " + std::to_string(roomId) + " table "
            + std::to_string(tableNo) + " | level " + std::to_string(level) + " (" + LevelName(level) + ") | levels "
            + Numbers(levels, GUANDAN_CHAIRS) + " | state " + HexText(table.GetState()));
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        std::vector<int> cards(HAND_SLOTS, -1);
        // The buffer starts with room for a full hand, then shrinks to the number of cards the
        // table reports, so the unused -1 slots are not printed.
        cards.resize(table.GetChairCards(c, cards.data()));
        std::sort(cards.begin(), cards.end(), [&](int a, int b) {
            // The code breaks ties between cards of equal rank: with a key of 5, codes 2 and 28
            // compare as 5002 and 5028. This keeps the printed order the same for the same hand,
            // and it holds while codes stay below 1000.
            return CardLevelSortKey(a, level) * 1000 + a < CardLevelSortKey(b, level) * 1000 + b;
        });
        Line(*file, "deal " + std::to_string(c) + " | " + Cards(cards));
    }
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        const TributeRecord& tribute = table.Tribute(c);
        std::vector<int> jokers;
        // A joker field outside the range of card codes, such as -1, counts as no joker.
        for (int joker : { tribute.nJoker1, tribute.nJoker2 })
            if (joker >= 0 && joker < CARD_COUNT)
                jokers.push_back(joker);
        if (tribute.bResisted)
            Line(*file, "resist " + std::to_string(c) + " | " + Cards(jokers));
    }
    // Stored only after the opening lines are written. Replacing the old entry destroys its
    // stream, which closes the file of the table's previous hand.
    m_files[{ roomId, tableNo }] = std::move(file);
}

void ServerJournal::Expired(int roomId, int tableNo, int chair)
{
    // One slot serves the whole table, so a second expiry before the first is used replaces it.
    if (HandFile* file = FileOf(roomId, tableNo))
        file->automaticChair = chair;
}

void ServerJournal::Played(int roomId, int tableNo, int chair, const std::vector<BYTE>& record, const CardCombination& play)
{
    HandFile* file = FileOf(roomId, tableNo);
    if (!file)
        return;
    const std::vector<int> codes(play.nCards, play.nCards + play.nCount);
    std::string line = "play " + std::to_string(chair) + " | " + Cards(codes) + " | " + CombinationName(play.nType) + " "
        + HexText(play.nType) + " value " + std::to_string(play.nValue);
    // The play record keeps the request's flag at +16, where 1 means automatic play. The test on
    // the marked chair keeps the text from appearing twice: when both hold, only AutomaticMark
    // below adds it.
    if (IntAt(record.data(), 16) == 1 && file->automaticChair != chair)
        line += " | auto";
    line += AutomaticMark(*file, chair);
    // ServerPlay writes 0 here unless this play emptied the hand, so a place is printed only for
    // the play that takes the chair out.
    if (const int place = IntAt(record.data(), 24))
        line += " | out " + std::to_string(place);
    Line(*file, line + " | next " + std::to_string(IntAt(record.data(), 20)));
}

void ServerJournal::Passed(int roomId, int tableNo, int chair, const std::vector<BYTE>& record)
{
    HandFile* file = FileOf(roomId, tableNo);
    if (!file)
        return;
    Line(*file, "pass " + std::to_string(chair) + AutomaticMark(*file, chair) + " | next "
            + std::to_string(IntAt(record.data(), 16)) + (IntAt(record.data(), 20) ? " | trick over" : ""));
}

void ServerJournal::Tribute(int roomId, int tableNo, int code, const std::vector<BYTE>& record)
{
    HandFile* file = FileOf(roomId, tableNo);
    if (!file)
        return;
    // Only payments and returns begin with the chair. The two other branches do not use this
    // value.
    const int chair = record.size() >= 8 ? IntAt(record.data(), 0) : -1;
    if (code == kPayTributeCode) {
        Line(*file, "pay " + std::to_string(chair) + " | " + Cards({ IntAt(record.data(), 4) }) + AutomaticMark(*file, chair));
    } else if (code == kReturnTributeCode) {
        Line(*file, "return " + std::to_string(chair) + " | " + Cards({ IntAt(record.data(), 4) }) + " | to "
                + std::to_string(IntAt(record.data(), 8)) + AutomaticMark(*file, chair));
    } else if (code == kTributeAnnounceCode) {
        std::string paid;
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            const BYTE* at = record.data() + c * sizeof(TributeRecord);
            // One tribute record stands here for each chair. A chair is listed when its first
            // field is set and the one at +12 is zero. The leader follows the four records.
            if (IntAt(at, 0) && !IntAt(at, 12))
                paid += (paid.empty() ? "" : ", ") + std::to_string(c) + " pays " + std::to_string(IntAt(at, 4)) + " "
                    + CardsText({ IntAt(at, 8) });
        }
        Line(*file, "announce | " + paid + " | leader " + std::to_string(IntAt(record.data(), 4 * sizeof(TributeRecord))));
    } else if (code == kTributeDoneCode) {
        // An expiry that no payment or return used up ends with the tribute step, or it would
        // wrongly mark the chair's first play.
        file->automaticChair = -1;
        Line(*file, "shown");
    }
}

void ServerJournal::AutomaticSwitched(int roomId, int tableNo, int chair, bool on)
{
    if (HandFile* file = FileOf(roomId, tableNo))
        Line(*file, "automatic " + std::to_string(chair) + (on ? " | on" : " | off"));
}

void ServerJournal::Refused(int roomId, int tableNo, int chair, int code, const std::string& reason)
{
    // A refusal does not use up the automatic mark, which still waits for the chair's next
    // accepted act.
    if (HandFile* file = FileOf(roomId, tableNo))
        Line(*file, "refused " + std::to_string(chair) + " | " + std::to_string(code) + " | " + reason);
}

void ServerJournal::EndedByLeave(int roomId, int tableNo, int chair, const std::array<int, GUANDAN_CHAIRS>& scores)
{
    if (HandFile* file = FileOf(roomId, tableNo))
        Line(*file, "leave " + std::to_string(chair) + " | scores " + Numbers(scores.data(), GUANDAN_CHAIRS));
}

void ServerJournal::Settled(int roomId, int tableNo, const HandResult& result)
{
    HandFile* file = FileOf(roomId, tableNo);
    if (!file)
        return;
    // The entry stays in the map after these lines, so an event that comes after the settlement
    // still finds the file.
    Line(*file, "places " + Numbers(result.nPlaces, GUANDAN_CHAIRS));
    Line(*file, "settle | gains " + Numbers(result.nLevelGains, GUANDAN_CHAIRS) + " | levels "
            + Numbers(result.nNewLevels, GUANDAN_CHAIRS) + " | ended " + std::to_string(result.bMatchEnded) + " | a-state "
            + std::to_string(result.nAState) + " | scores " + Numbers(result.round.nScoreChanges, GUANDAN_CHAIRS)
            + " | may leave " + std::to_string(result.bMayLeave));
}

} // namespace vinq::peers
