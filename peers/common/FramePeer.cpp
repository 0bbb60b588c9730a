#include "peers/common/FramePeer.h"

#include "platform/base/Transfer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vinq::peers {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Room for a few whole requests of the largest pieces.
const size_t kReadChunk = 64 * 1024;

bool WaitReadable(int fd, int timeoutMs)
{
    pollfd p { fd, POLLIN, 0 };
    int ready;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

class FrameChecker : public net::IFrameHandler {
public:
    FrameChecker(net::CFrameAssembler& assembler, net::IAssemblySink& sink, int maxPiece)
        : m_assembler(assembler), m_sink(sink), m_maxPiece(maxPiece) { }
    BOOL CheckFrame(BYTE* frame, int length) override { return net::CheckNetFrame(frame, length, m_maxPiece); }
    BOOL HandleFrame(const BYTE* frame, int length) override { return m_assembler.HandleFrame(frame, length, m_sink); }

private:
    net::CFrameAssembler& m_assembler;
    net::IAssemblySink& m_sink;
    int m_maxPiece;
};

} // namespace

CFramePeerListener::~CFramePeerListener()
{
    Close();
}

bool CFramePeerListener::Listen(int port)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) < 0 || ::listen(m_fd, 8) < 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) < 0) {
        Close();
        return false;
    }
    m_port = ntohs(address.sin_port);
    return true;
}

int CFramePeerListener::Accept(int timeoutMs)
{
    if (m_fd < 0 || !WaitReadable(m_fd, timeoutMs))
        return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

void CFramePeerListener::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

CFramePeer::~CFramePeer()
{
    Close();
}

void CFramePeer::Adopt(int fd)
{
    Close();
    m_fd = fd;
    // A message goes out as it is written, not held back for the peer's acknowledgement.
    int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_failed = false;
    m_received.Clear();
    m_ready.clear();
    m_assembler.SetRouteIds(fd, 0);
}

void CFramePeer::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CFramePeer::Fill(int timeoutMs)
{
    if (m_fd < 0 || !WaitReadable(m_fd, timeoutMs))
        return false;
    // What has come is taken in one read.
    m_chunk.resize(kReadChunk);
    ssize_t got = ::recv(m_fd, m_chunk.data(), m_chunk.size(), 0);
    if (got <= 0) {
        Close();
        return false;
    }
    m_received.Append(m_chunk.data(), static_cast<unsigned>(got));
    return true;
}

bool CFramePeer::ReadGreeting(std::string* greeting, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_received.GetLength() >= 4) {
            int32_t length;
            std::memcpy(&length, m_received.GetAt(0), 4);
            if (length < 0 || length > 4096) {
                m_failed = true;
                return false;
            }
            if (m_received.GetLength() >= static_cast<unsigned>(length) + 4) {
                greeting->assign(reinterpret_cast<const char*>(m_received.GetAt(4)), length);
                m_received.Consume(length + 4);
                return true;
            }
        }
        if (!Fill(RemainingMs(deadline)))
            return false;
    }
}

bool CFramePeer::ReadMessage(FramePeerMessage* message, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    FrameChecker checker(m_assembler, *this, m_codec.maxPiece);
    for (;;) {
        if (!net::ReadNetFrames(m_received, m_codec.maxPiece, checker)) {
            m_failed = true;
            return false;
        }
        if (!m_ready.empty()) {
            *message = std::move(m_ready.front());
            m_ready.pop_front();
            return true;
        }
        if (m_failed || !Fill(RemainingMs(deadline)))
            return false;
    }
}

BOOL CFramePeer::OnMessageComplete(const BYTE* bytes, int length)
{
    NetRoute* route;
    NetMessage* decoded;
    // A message that does not decode (a layer this side does not speak included) ends the
    // connection's reading, after the messages ahead of it.
    if (!DecodeNetMessage(bytes, length, &route, &decoded, m_receiveCodec, m_codec.maxPiece)) {
        m_failed = true;
        return FALSE;
    }
    FramePeerMessage message;
    message.messageNo = route->nMessageNo;
    message.needReply = route->bNeedReply != 0;
    message.code = decoded->header.nCode;
    if (decoded->nDataLen > 0)
        message.data.assign(decoded->pData, decoded->pData + decoded->nDataLen);
    m_ready.push_back(std::move(message));
    net::DeleteNetRecords(route, decoded);
    return TRUE;
}

BOOL CFramePeer::OnReplyComplete(const BYTE*, int)
{
    // The client never replies; its reply frames are refused before they get here.
    return FALSE;
}

std::vector<std::vector<BYTE>> CFramePeer::BuildFrames(int type, int messageNo, int code,
    const std::vector<BYTE>& data, int pieceSize)
{
    NetMessage message;
    message.header.nCode = code;
    message.nDataLen = static_cast<int32_t>(data.size());
    message.pData = const_cast<BYTE*>(data.data());
    CNetBuffer body, pieces;
    std::vector<std::vector<BYTE>> frames;
    if (!net::SerializeNetMessage(message, body))
        return frames;
    if (!m_sendCodec.Run(body, CODEC_ENCODE))
        return frames;
    int count = SplitPacket(body, pieces, pieceSize);
    NetFrameHeader header;
    header.nType = type;
    header.nMessageNo = messageNo;
    unsigned offset = 0;
    for (int i = 0; i < count; ++i) {
        int32_t length;
        std::memcpy(&length, pieces.GetAt(offset), 4);
        header.nSerial = ++m_serialCounter;
        header.nPieceIndex = i + 1;
        header.bLastPiece = i + 1 == count;
        CNetBuffer frame;
        net::BuildNetFrame(pieces.GetAt(offset + 4), length, header, m_codec.checksum, frame);
        frames.emplace_back(frame.GetAt(0), frame.GetAt(0) + frame.GetLength());
        offset += 4 + length;
    }
    return frames;
}

std::vector<BYTE> CFramePeer::Joined(const std::vector<std::vector<BYTE>>& frames)
{
    std::vector<BYTE> all;
    for (const auto& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

bool CFramePeer::SendFrames(const std::vector<std::vector<BYTE>>& frames)
{
    return !frames.empty() && SendRaw(Joined(frames));
}

bool CFramePeer::Reply(int messageNo, int code, const std::vector<BYTE>& data, int pieceSize)
{
    return SendFrames(BuildFrames(FRAME_REPLY, messageNo, code, data, pieceSize));
}

bool CFramePeer::Push(int code, const std::vector<BYTE>& data, int pieceSize)
{
    return SendFrames(BuildFrames(FRAME_MESSAGE, ++m_messageCounter, code, data, pieceSize));
}

bool CFramePeer::SendRaw(const std::vector<BYTE>& bytes)
{
    return m_fd >= 0 && vinq::base::SendAll(m_fd, bytes.data(), bytes.size());
}

bool CFramePeer::WaitClosed(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0) {
        int left = RemainingMs(deadline);
        if (!WaitReadable(m_fd, left)) {
            if (left == 0)
                return false;
            continue;
        }
        BYTE chunk[4096];
        ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            Close();
    }
    return true;
}

} // namespace vinq::peers
