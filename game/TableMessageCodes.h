// The table messages' codes and the layouts of the records the table scene sends and reads
// (the data after the table message's head; little-endian ints, offsets in bytes).
#pragma once

#include <cstring>

#include "platform/base/WinTypes.h"

namespace vinq::game {

enum TableMessageCode : int {
    TABLE_MSG_PLAYER_BACK = 19840324,
    TABLE_MSG_PLAYER_OFFLINE = 19840325,
    TABLE_MSG_OFFLINE_EXPIRED = 19840326, // c->s; s->c: this client is cut off
    TABLE_MSG_TABLE_CHECK = 19840327,
    TABLE_MSG_TABLE_CHECK_UNANSWERED = 19840328,
    TABLE_MSG_TABLE_CHECK_AGAIN = 19840329,
    TABLE_MSG_TABLE_CHECK_ANSWER = 19840330,
    TABLE_MSG_ACT_FOR_CHAIR = 19840331,
    TABLE_MSG_REFETCH = 19840332,
    TABLE_MSG_READY_STATE = 19840333,
    TABLE_MSG_AUTO_PLAY = 19840334,
    TABLE_MSG_LAST_SEAT = 19840335,
    TABLE_MSG_PLAY = 19840338,
    TABLE_MSG_PASS = 19840339,
    TABLE_MSG_RETURN_TRIBUTE = 19840340,
    TABLE_MSG_PAY_TRIBUTE = 19840341,
    TABLE_MSG_TRIBUTE_ANNOUNCED = 19840342,
    TABLE_MSG_TRIBUTE_DONE = 19840343, // c->s: the chair's returns arrived; s->c: the step is over
    TABLE_MSG_LAST_PLAY = 19840345,
};

// 19840333 from the server: ready flags of chairs 0..3, then four per-chair values.
constexpr int READY_STATE_SIZE = 32;
constexpr int READY_STATE_VALUES = 16;

// A chair's record (19840324, 19840325).
constexpr int CHAIR_RECORD_SIZE = 4;

// The play record (19840338): 320 bytes, of which a table message carries the first 256; a
// record must hold at least the combination's cards.
constexpr int PLAY_RECORD_SIZE = 320;
constexpr int PLAY_RECORD_LEAST = 196;
constexpr int PLAY_CHAIR = 12;
constexpr int PLAY_NEXT_CHAIR = 20;
constexpr int PLAY_PLACE = 24;
constexpr int PLAY_SECONDS = 28;
constexpr int PLAY_COMBINATION = 48;

// The pass record (19840339).
constexpr int PASS_RECORD_SIZE = 56;
constexpr int PASS_CHAIR = 8;
constexpr int PASS_LAST_OR_NEXT_CHAIR = 16; // c->s the last play's chair, s->c the next chair
constexpr int PASS_TRICK_OVER = 20;
constexpr int PASS_SECONDS = 32;

// An int of a record the scene builds.
inline void PutInt(BYTE* record, int offset, int value) { std::memcpy(record + offset, &value, sizeof value); }

} // namespace vinq::game
