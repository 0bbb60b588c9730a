// Cutting a byte stream into frames, checking each frame, and reassembling the pieces of
// pushed messages and of the awaited reply. The socket client keeps one assembler per peer;
// the stand-in server reassembles requests with the same code.
//
// Threads: the reading thread calls ReadNetFrames and HandleFrame; ExpectReply and
// GetExpectedReply may be called from any thread (they take the reply lock).
#pragma once

#include "net/NetBuffer.h"
#include "net/WireFormat.h"

#include <mutex>

namespace vinq::net {

// True for a frame length the reader accepts: 24 (a frame without a piece), or a piece of 1
// to maxPiece bytes.
BOOL IsNetFrameLength(int length, int maxPiece);
// The length and checksum test of one frame; frame points just behind its 4-byte length.
// The CRC and checksum fields are zeroed in place while the CRC is computed.
BOOL CheckNetFrame(BYTE* frame, int length, int maxPiece);

class IFrameHandler {
public:
    virtual ~IFrameHandler() = default;
    virtual BOOL CheckFrame(BYTE* frame, int length) = 0;
    virtual BOOL HandleFrame(const BYTE* frame, int length) = 0;
};

// Handles every whole frame at the front of received and drops it. A length outside the
// bounds is refused as soon as its 4 bytes are in. False on a frame error.
BOOL ReadNetFrames(CNetBuffer& received, int maxPiece, IFrameHandler& handler);

class IAssemblySink {
public:
    virtual ~IAssemblySink() = default;
    // A reassembly buffer: the route, then the pieces; results do not change the frame's.
    virtual BOOL OnMessageComplete(const BYTE* bytes, int length) = 0;
    virtual BOOL OnReplyComplete(const BYTE* bytes, int length) = 0;
};

class CFrameAssembler {
public:
    // The ids written into the route of every message reassembled from here on.
    void SetRouteIds(int socket, int connectionId);
    // False is a frame error: a bad header, an unexpected reply, or a message above
    // kMaxNetMessage bytes of pieces.
    BOOL HandleFrame(const BYTE* frame, int length, IAssemblySink& sink);
    // n = 0: no reply awaited. Empties the reply buffer.
    void ExpectReply(int number);
    void GetExpectedReply(int* number, int* lastPiece);
    // Piece 1 empties the buffer and writes the route first.
    static BOOL AppendPiece(CNetBuffer& buffer, const BYTE* frame, const NetFrameHeader& header, const NetRoute& route);

private:
    NetRoute RouteFor(const NetFrameHeader& header) const;
    // A message that grows past kMaxNetMessage is a frame error: one long push must not stall
    // the reader or take its memory.
    BOOL HandleMessagePiece(const BYTE* frame, const NetFrameHeader& header, int pieceLength, IAssemblySink& sink);
    BOOL HandleReplyPiece(const BYTE* frame, const NetFrameHeader& header, int pieceLength, IAssemblySink& sink);
    // Whether a piece would carry a message of piecesHeld pieces in buffer past the limit.
    static BOOL ExceedsLimit(const CNetBuffer& buffer, int piecesHeld, int pieceLength);
    // Under the reply lock.
    void SetExpectation(int number);
    void DropPush();

    int m_socket { 0 };
    int m_connectionId { 0 };
    CNetBuffer m_pushBuffer;
    int m_pushMessageNo { 0 };
    int m_pushLastPiece { 0 };
    std::mutex m_replyLock;
    CNetBuffer m_replyBuffer;
    int m_expectedReply { 0 };
    int m_expectedLastPiece { 0 };
};

} // namespace vinq::net
