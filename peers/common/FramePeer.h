// The server's end of a game connection on loopback: accepts, reads the greeting, cuts and
// reassembles frames, decodes requests, and sends replies and pushes. Blocking calls with
// time-outs in real milliseconds, on plain host sockets; one thread drives one connection.
#pragma once

#include "net/FrameAssembler.h"
#include "net/NetMessage.h"
#include "net/PacketCodec.h"

#include <deque>
#include <string>
#include <vector>

namespace vinq::peers {

// How the server's end speaks: the client's codec parameters, checksums, the piece size.
struct FramePeerCodec {
    net::CodecParams params;
    bool checksum { true };
    int maxPiece { kMaxNetPiece };
};

// One decoded request (or any message the client sent).
struct FramePeerMessage {
    int messageNo { 0 };
    bool needReply { false };
    int code { 0 };
    std::vector<BYTE> data;
};

// Listens on 127.0.0.1; port 0 picks a free one.
class CFramePeerListener {
public:
    CFramePeerListener() = default;
    ~CFramePeerListener();
    CFramePeerListener(const CFramePeerListener&) = delete;
    CFramePeerListener& operator=(const CFramePeerListener&) = delete;

    bool Listen(int port = 0);
    int Port() const { return m_port; }
    // The listening descriptor, for a caller that waits for it together with others.
    int Fd() const { return m_fd; }
    // The accepted descriptor, or -1 after timeoutMs.
    int Accept(int timeoutMs);
    void Close();

private:
    int m_fd { -1 };
    int m_port { 0 };
};

class CFramePeer : private net::IAssemblySink {
public:
    explicit CFramePeer(const FramePeerCodec& codec) : m_codec(codec) { }
    ~CFramePeer() override;
    CFramePeer(const CFramePeer&) = delete;
    CFramePeer& operator=(const CFramePeer&) = delete;

    // Takes an accepted descriptor.
    void Adopt(int fd);
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, for a caller that waits for it together with something else; with a
    // time-out of 0 the reads below take only what is there.
    int Fd() const { return m_fd; }
    // Set by a frame error, a message that does not decode or a greeting longer than any:
    // nothing more is read.
    bool HasFailed() const { return m_failed; }
    // [int32 length][bytes] sent first by the client.
    bool ReadGreeting(std::string* greeting, int timeoutMs);
    // The next whole message of the client; false after timeoutMs, on a frame error or a
    // message that does not decode (then HasFailed), or when the client closed (then IsOpen
    // is false).
    bool ReadMessage(FramePeerMessage* message, int timeoutMs);
    // A reply to request messageNo, cut into pieces of at most pieceSize bytes.
    bool Reply(int messageNo, int code, const std::vector<BYTE>& data, int pieceSize = kMaxNetPiece);
    // A message of our own (a push), numbered from 1.
    bool Push(int code, const std::vector<BYTE>& data, int pieceSize = kMaxNetPiece);
    // The frames of one message (type FRAME_MESSAGE or FRAME_REPLY) without sending them, and
    // all of them in one run of bytes, as one message goes out.
    std::vector<std::vector<BYTE>> BuildFrames(int type, int messageNo, int code, const std::vector<BYTE>& data,
        int pieceSize);
    static std::vector<BYTE> Joined(const std::vector<std::vector<BYTE>>& frames);
    bool SendRaw(const std::vector<BYTE>& bytes);
    // True when the client closed the connection within timeoutMs.
    bool WaitClosed(int timeoutMs);
    void Close();

private:
    BOOL OnMessageComplete(const BYTE* bytes, int length) override;
    BOOL OnReplyComplete(const BYTE* bytes, int length) override;
    // Reads what is there within timeoutMs into the receive buffer; false on close or error.
    bool Fill(int timeoutMs);
    // All frames of one message in one write, as the client sends them.
    bool SendFrames(const std::vector<std::vector<BYTE>>& frames);

    FramePeerCodec m_codec;
    // One codec per direction: building frames (with the two counters below) may run on
    // another thread than the reads, never on two at once.
    CPacketCodec m_receiveCodec { m_codec.params };
    CPacketCodec m_sendCodec { m_codec.params };
    int m_fd { -1 };
    bool m_failed { false };
    CNetBuffer m_received;
    // What one read takes; kept, so that a read costs no allocation and little stack.
    std::vector<BYTE> m_chunk;
    net::CFrameAssembler m_assembler;
    std::deque<FramePeerMessage> m_ready;
    int m_messageCounter { 0 };
    int m_serialCounter { 0 };
};

} // namespace vinq::peers
