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
    int32_t lengthField = length;
    uint32_t computed = Crc32Of(reinterpret_cast<const BYTE*>(&lengthField), 4);
    return static_cast<uint32_t>(crc) == Crc32Of(frame, length, computed);
}

BOOL ReadNetFrames(CNetBuffer& received, int maxPiece, IFrameHandler& handler)
{
    // Handled where they lie and dropped at once: a long backlog is not moved up per frame.
    unsigned offset = 0;
    BOOL ok = TRUE;
    while (ok && received.GetLength() - offset >= 4) {
        int32_t length;
        std::memcpy(&length, received.GetAt(offset), 4);
        if (!IsNetFrameLength(length, maxPiece)) {
            ok = FALSE;
            break;
        }
        if (received.GetLength() - offset < static_cast<unsigned>(length) + 4)
            break;
        BYTE* frame = received.GetAt(offset + 4);
        ok = handler.CheckFrame(frame, length) && handler.HandleFrame(frame, length);
        offset += length + 4;
    }
    received.Consume(offset);
    return ok;
}

BOOL CFrameAssembler::ExceedsLimit(const CNetBuffer& buffer, int piecesHeld, int pieceLength)
{
    if (piecesHeld == 0)
        return FALSE;
    unsigned held = buffer.GetLength() - sizeof(NetRoute) - 4u * static_cast<unsigned>(piecesHeld);
    return held + static_cast<unsigned>(pieceLength) > static_cast<unsigned>(kMaxNetMessage);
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
    if (header.nType == FRAME_MESSAGE)
        return HandleMessagePiece(frame, header, pieceLength, sink);
    return HandleReplyPiece(frame, header, pieceLength, sink);
}

BOOL CFrameAssembler::HandleMessagePiece(const BYTE* frame, const NetFrameHeader& header, int pieceLength,
    IAssemblySink& sink)
{
    if (m_pushMessageNo == 0) {
        if (header.nPieceIndex != 1)
            return TRUE;
        m_pushMessageNo = header.nMessageNo;
    } else if (header.nMessageNo != m_pushMessageNo || header.nPieceIndex != m_pushLastPiece + 1) {
        DropPush();
        return TRUE;
    } else if (ExceedsLimit(m_pushBuffer, m_pushLastPiece, pieceLength)) {
        DropPush();
        return FALSE;
    }
    m_pushLastPiece = header.nPieceIndex;
    AppendPiece(m_pushBuffer, frame, header, RouteFor(header));
    if (header.bLastPiece) {
        sink.OnMessageComplete(m_pushBuffer.GetAt(0), static_cast<int>(m_pushBuffer.GetLength()));
        DropPush();
    }
    return TRUE;
}

BOOL CFrameAssembler::HandleReplyPiece(const BYTE* frame, const NetFrameHeader& header, int pieceLength,
    IAssemblySink& sink)
{
    CNetBuffer complete;
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        if (m_expectedReply == 0)
            return FALSE;
        if (header.nMessageNo < m_expectedReply)
            return TRUE;
        if (header.nMessageNo > m_expectedReply) {
            SetExpectation(0);
            return FALSE;
        }
        if (header.nPieceIndex <= m_expectedLastPiece)
            return TRUE;
        if (header.nPieceIndex > m_expectedLastPiece + 1
            || ExceedsLimit(m_replyBuffer, m_expectedLastPiece, pieceLength)) {
            SetExpectation(0);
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
    SetExpectation(number);
}

void CFrameAssembler::SetExpectation(int number)
{
    m_replyBuffer.Clear();
    m_expectedReply = number;
    m_expectedLastPiece = 0;
}

void CFrameAssembler::DropPush()
{
    m_pushBuffer.Clear();
    m_pushMessageNo = 0;
    m_pushLastPiece = 0;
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
