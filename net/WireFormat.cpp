#include "net/WireFormat.h"

#include "net/Crc32.h"
#include "net/NetLog.h"

#include <algorithm>
#include <cstring>
#include <memory>

BOOL vinq::net::SerializeNetMessage(const NetMessage& message, CNetBuffer& out)
{
    out.Clear();
    int32_t length = message.nDataLen;
    if (length < 0 || (length > 0 && !message.pData))
        return FALSE;
    if (out.Append(&message.header, sizeof message.header) != sizeof message.header || out.Append(&length, 4) != 4)
        return FALSE;
    return length == 0 || out.Append(message.pData, length) == static_cast<unsigned>(length);
}

int SplitPacket(CNetBuffer& source, CNetBuffer& destination, int maximum)
{
    maximum = std::clamp(maximum, 1, kMaxNetPiece);
    destination.Clear();
    int count = 0;
    unsigned offset = 0;
    const unsigned total = source.GetLength();
    while (offset < total) {
        int32_t piece = static_cast<int32_t>(std::min<unsigned>(maximum, total - offset));
        destination.Append(&piece, 4);
        destination.Append(source.GetAt(offset), piece);
        offset += piece;
        ++count;
    }
    source.Clear();
    return count;
}

int JoinPacket(CNetBuffer& source, CNetBuffer& destination, int maximum)
{
    destination.Clear();
    int count = 0;
    // Walked in place and dropped once at the end: one copy per byte, however many pieces.
    unsigned offset = 0;
    const unsigned total = source.GetLength();
    while (total - offset > 4) {
        int32_t piece;
        std::memcpy(&piece, source.GetAt(offset), 4);
        if (piece > maximum || piece < 0) {
            NetLogPrint("packet length error! len = %ld", static_cast<long>(piece));
            source.Consume(offset + 4);
            return 0;
        }
        offset += 4;
        if (static_cast<unsigned>(piece) > total - offset
            || (piece > 0 && destination.Append(source.GetAt(offset), piece) != static_cast<unsigned>(piece))) {
            NetLogPrint("packet decompose error! len = %ld", static_cast<long>(piece));
            source.Consume(offset);
            return 0;
        }
        offset += piece;
        ++count;
    }
    source.Consume(offset);
    return count;
}

BOOL vinq::net::AppendNetFrame(const BYTE* piece, int length, const NetFrameHeader& header, BOOL checksum,
    CNetBuffer& out)
{
    if (length < 0 || length > kMaxNetPiece)
        return FALSE;
    NetFrameHeader stamped = header;
    stamped.bChecksum = 0;
    stamped.nCrc = 0;
    int32_t frameLength = length + 56;
    int32_t pieceLength = length;
    const unsigned start = out.GetLength();
    out.Append(&frameLength, 4);
    out.Append(&stamped, sizeof stamped);
    out.Append(&pieceLength, 4);
    if (length)
        out.Append(piece, length);
    if (out.GetLength() != start + static_cast<unsigned>(length + kNetFrameHead))
        return FALSE;
    if (checksum) {
        stamped.nCrc = static_cast<int32_t>(vinq::net::Crc32Of(out.GetAt(start), length + kNetFrameHead));
        stamped.bChecksum = 1;
        std::memcpy(out.GetAt(start + 4), &stamped, sizeof stamped);
    }
    return TRUE;
}

BOOL vinq::net::BuildNetFrame(const BYTE* piece, int length, const NetFrameHeader& header, BOOL checksum,
    CNetBuffer& out)
{
    out.Clear();
    return AppendNetFrame(piece, length, header, checksum, out);
}

BOOL DecodeNetMessage(const BYTE* bytes, int length, NetRoute** route, NetMessage** message, CPacketCodec& codec,
    int maximum)
{
    *route = nullptr;
    *message = nullptr;
    if (!bytes || length < static_cast<int>(sizeof(NetRoute)))
        return FALSE;
    auto newRoute = std::make_unique<NetRoute>();
    std::memcpy(newRoute.get(), bytes, sizeof(NetRoute));
    CNetBuffer pieces, joined;
    pieces.Append(bytes + sizeof(NetRoute), length - sizeof(NetRoute));
    if (JoinPacket(pieces, joined, maximum) <= 0)
        return FALSE;
    if (!codec.Run(joined, CODEC_DECODE) || joined.GetLength() < 28)
        return FALSE;
    auto newMessage = std::make_unique<NetMessage>();
    std::memcpy(&newMessage->header, joined.GetAt(0), sizeof(NetMessageHeader));
    std::memcpy(&newMessage->nDataLen, joined.GetAt(24), 4);
    if (newMessage->nDataLen < 0 || static_cast<unsigned>(newMessage->nDataLen) > joined.GetLength() - 28)
        return FALSE;
    if (newMessage->nDataLen > 0) {
        newMessage->pData = new BYTE[newMessage->nDataLen];
        std::memcpy(newMessage->pData, joined.GetAt(28), newMessage->nDataLen);
    }
    *route = newRoute.release();
    *message = newMessage.release();
    return TRUE;
}
