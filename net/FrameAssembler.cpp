#include "net/FrameAssembler.h"

#include "net/Crc32.h"

#include <cstring>

namespace vinq::net {

BOOL IsNetFrameLength(int length, int maxPiece)
{
    return length == 24 || (length >= 57 && length <= maxPiece + 56);
}

BOOL CheckNetFrame(BYTE* frame, int length, int maxPiece)
{
    if (!IsNetFrameLength(length, maxPiece))
        return FALSE;
    int32_t checksum, crc;
    std::memcpy(&checksum, frame + offsetof(NetFrameHeader, bChecksum), 4);
    if (checksum == 0)
        return TRUE;
    std::memcpy(&crc, frame + offsetof(NetFrameHeader, nCrc), 4);
    std::memset(frame + offsetof(NetFrameHeader, bChecksum), 0, 8);
    uint32_t table[256];
    Crc32BuildTable(table);
    int32_t lengthField = length;
    uint32_t running = Crc32Update(table, reinterpret_cast<const BYTE*>(&lengthField), 4, 0xFFFFFFFFu);
    running = Crc32Update(table, frame, length, running);
    return static_cast<uint32_t>(crc) == ~running;
}

BOOL ReadNetFrames(CNetBuffer& received, int maxPiece, IFrameHandler& handler)
{
    while (received.GetLength() >= 4) {
        int32_t length;
        std::memcpy(&length, received.GetAt(0), 4);
        if (!IsNetFrameLength(length, maxPiece))
            return FALSE;
        if (received.GetLength() < static_cast<unsigned>(length) + 4)
            return TRUE;
        BYTE* frame = received.GetAt(4);
        BOOL ok = handler.CheckFrame(frame, length) && handler.HandleFrame(frame, length);
        received.Consume(length + 4);
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

void CFrameAssembler::SetRouteIds(int socket, int connectionId)
{
    m_socket = socket;
    m_connectionId = connectionId;
}

NetRoute CFrameAssembler::RouteFor(const NetFrameHeader& header) const
{
    NetRoute route;
    route.nSocket = m_socket;
    route.nMessageNo = header.nMessageNo;
    route.bNeedReply = header.bNeedReply;
    route.nConnectionId = m_connectionId;
    return route;
}

BOOL CFrameAssembler::AppendPiece(CNetBuffer& buffer, const BYTE* frame, const NetFrameHeader& header,
    const NetRoute& route)
{
    if (header.nPieceIndex == 1) {
        buffer.Clear();
        buffer.Append(&route, sizeof route);
    }
    const BYTE* piece = frame + sizeof(NetFrameHeader);
    int32_t length;
    std::memcpy(&length, piece, 4);
    return buffer.Append(piece, 4) == 4 && buffer.Append(piece + 4, length) == static_cast<unsigned>(length);
}

BOOL CFrameAssembler::HandleFrame(const BYTE* frame, int length, IAssemblySink& sink)
{
    // A frame without a piece carries nothing; its bytes beyond 24 do not exist.
    if (length == 24)
        return TRUE;
    if (length < 57)
        return FALSE;
    NetFrameHeader header;
    std::memcpy(&header, frame, sizeof header);
    int32_t pieceLength;
    std::memcpy(&pieceLength, frame + sizeof header, 4);
    if (pieceLength != length - 56)
        return FALSE;
    if ((header.nType != FRAME_MESSAGE && header.nType != FRAME_REPLY) || header.nMessageNo <= 0
        || header.nPieceIndex <= 0)
        return FALSE;
    if (header.nType == FRAME_MESSAGE) {
        HandleMessagePiece(frame, header, sink);
        return TRUE;
    }
    return HandleReplyPiece(frame, header, sink);
}

void CFrameAssembler::HandleMessagePiece(const BYTE* frame, const NetFrameHeader& header, IAssemblySink& sink)
{
    if (m_pushMessageNo == 0) {
        if (header.nPieceIndex != 1)
            return;
        m_pushMessageNo = header.nMessageNo;
    } else if (header.nMessageNo != m_pushMessageNo || header.nPieceIndex != m_pushLastPiece + 1) {
        m_pushBuffer.Clear();
        m_pushMessageNo = 0;
        m_pushLastPiece = 0;
        return;
    }
    m_pushLastPiece = header.nPieceIndex;
    AppendPiece(m_pushBuffer, frame, header, RouteFor(header));
    if (header.bLastPiece) {
        sink.OnMessageComplete(m_pushBuffer.GetAt(0), static_cast<int>(m_pushBuffer.GetLength()));
        m_pushBuffer.Clear();
        m_pushMessageNo = 0;
        m_pushLastPiece = 0;
    }
}

BOOL CFrameAssembler::HandleReplyPiece(const BYTE* frame, const NetFrameHeader& header, IAssemblySink& sink)
{
    CNetBuffer complete;
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        if (m_expectedReply == 0)
            return FALSE;
        if (header.nMessageNo < m_expectedReply)
            return TRUE;
        if (header.nMessageNo > m_expectedReply) {
            m_replyBuffer.Clear();
            m_expectedReply = 0;
            m_expectedLastPiece = 0;
            return FALSE;
        }
        if (header.nPieceIndex <= m_expectedLastPiece)
            return TRUE;
        if (header.nPieceIndex > m_expectedLastPiece + 1) {
            m_replyBuffer.Clear();
            m_expectedReply = 0;
            m_expectedLastPiece = 0;
            return FALSE;
        }
        ++m_expectedLastPiece;
        AppendPiece(m_replyBuffer, frame, header, RouteFor(header));
        if (!header.bLastPiece)
            return TRUE;
        // Handed over outside the lock: the sink takes the owner's reply lock, which a sender
        // holds while it registers the next expectation.
        complete.Append(m_replyBuffer.GetAt(0), m_replyBuffer.GetLength());
    }
    sink.OnReplyComplete(complete.GetAt(0), static_cast<int>(complete.GetLength()));
    return TRUE;
}

void CFrameAssembler::ExpectReply(int number)
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    m_replyBuffer.Clear();
    m_expectedReply = number;
    m_expectedLastPiece = 0;
}

void CFrameAssembler::GetExpectedReply(int* number, int* lastPiece)
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    if (number)
        *number = m_expectedReply;
    if (lastPiece)
        *lastPiece = m_expectedLastPiece;
}

} // namespace vinq::net
