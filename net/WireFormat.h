// Every byte the socket client puts on a game-server connection: the serialised message,
// its split into pieces, the frame around each piece, and the decoding of a reassembled
// message. All integers are 32-bit little-endian; lengths are signed. Free functions without
// shared state; any thread.
#pragma once

#include "net/NetBuffer.h"
#include "net/NetMessage.h"
#include "net/PacketCodec.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "the wire records are written as they lie in memory");

#define FRAME_MESSAGE 1
#define FRAME_REPLY 2

// The largest piece one frame carries.
const int kMaxNetPiece = 4000;
// Bytes of a frame ahead of its piece: length, header, piece length.
const int kNetFrameHead = 60;
// The most piece bytes one reassembled message may carry: as much as the codec inflates.
const int kMaxNetMessage = 1024 * 1024;

struct NetFrameHeader {
    int32_t nType { 0 };
    int32_t nSerial { 0 };
    int32_t bChecksum { 0 };
    int32_t nCrc { 0 };
    int32_t nReserved1[2] { 0, 0 };
    int32_t nMessageNo { 0 };
    int32_t nPieceIndex { 0 };
    int32_t bLastPiece { 0 };
    int32_t nReserved2 { 0 };
    int32_t bNeedReply { 0 };
    int32_t nReserved3[2] { 0, 0 };
};
static_assert(sizeof(NetFrameHeader) == 52);
static_assert(offsetof(NetFrameHeader, nCrc) == 12);
static_assert(offsetof(NetFrameHeader, nMessageNo) == 24);
static_assert(offsetof(NetFrameHeader, bNeedReply) == 40);

// Moves source into [length][bytes] pieces of at most maximum (1..4000) bytes; the source
// ends empty. Returns the number of pieces.
int SplitPacket(CNetBuffer& source, CNetBuffer& destination, int maximum);
// Appends the bytes of every piece in order; the number of pieces, or 0 on failure.
int JoinPacket(CNetBuffer& source, CNetBuffer& destination, int maximum);
// A reassembly buffer (route, then pieces) into a new route and a new message, decoded with
// the caller's codec.
BOOL DecodeNetMessage(const BYTE* bytes, int length, NetRoute** route, NetMessage** message, CPacketCodec& codec,
    int maximum);

namespace vinq::net {

// [header 24][data length 4][data] into a fresh buffer; false when it cannot be built.
BOOL SerializeNetMessage(const NetMessage& message, CNetBuffer& out);
// [piece length + 56][header][piece length][piece], stamped with a CRC-32 when checksum is set,
// appended to out; BuildNetFrame empties out first.
BOOL AppendNetFrame(const BYTE* piece, int length, const NetFrameHeader& header, BOOL checksum, CNetBuffer& out);
BOOL BuildNetFrame(const BYTE* piece, int length, const NetFrameHeader& header, BOOL checksum, CNetBuffer& out);

} // namespace vinq::net
