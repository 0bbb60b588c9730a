// The library's TCP client: one socket, one worker thread with a hidden window that gets the
// socket's notifications, and a table of peers. Sends messages through the codec and the
// framing, waits for replies when asked, and hands every pushed message to an owner thread
// (or window) as WM_GAME_SOCKET_EVENT.
//
// Threads: the public operations run on the caller's thread (one sender at a time), and
// SetCodecParams only while the client is closed; reading, frame checks, reassembly,
// decoding, reply completion and push delivery run on the worker. The peer table is guarded
// by the object lock, each peer's reply by its reply lock.
#pragma once

#include "net/FrameAssembler.h"
#include "net/NetBuffer.h"
#include "net/NetMessage.h"
#include "net/PacketCodec.h"
#include "platform/base/CString.h"
#include "platform/winsock/WinSock.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace vinq::net {
class CPeerFrameHandler;
} // namespace vinq::net

#define WM_SOCKET_SELECT (0x0400 + 10001)
#define WM_SOCKET_READY (0x0400 + 10002)

// The state kept per remote end (with TCP there is exactly one).
struct NetPeer {
    NetPeer() = default;
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    volatile LONG nClosed { 0 };
    HANDLE hReplyEvent { nullptr };
    // The last completed reply, with its own data; guarded by replyLock.
    NetMessage reply;
    std::mutex replyLock;
    // Set with hReplyEvent for the awaited reply; a sender looks at it without a lock.
    std::atomic<bool> replyReady { false };
    CNetBuffer receiveBuffer;
    // Push and reply reassembly with the expected reply number.
    vinq::net::CFrameAssembler frames;
    volatile LONG nMessageCounter { 0 };
    volatile LONG nPieceCounter { 0 };
};

class CSocketClient {
public:
    CSocketClient(const vinq::net::CodecParams& codec, int checksum, int maxPiece);
    virtual ~CSocketClient();
    CSocketClient(const CSocketClient&) = delete;
    CSocketClient& operator=(const CSocketClient&) = delete;

    virtual BOOL Connect(LPCSTR host, int port, int connectTimeout, HWND ownerWindow, DWORD ownerThread,
        BOOL greetingWait, const BYTE* greeting, int greetingLength, DWORD greetingWaitMs, int unused);
    virtual void Close();
    virtual BOOL Attach(SOCKET s, HWND ownerWindow, DWORD ownerThread, BOOL greetingWait, const BYTE* greeting,
        int greetingLength, DWORD greetingWaitMs, LPCSTR host, int port, int connectTimeout);
    virtual BOOL SendNetMessage(const NetRoute* route, const NetMessage* message, NetMessage* reply, BOOL* timedOut,
        DWORD waitMs, int cipherFlags, int compressionFlags, int checksum, LPCSTR host, int port);
    virtual SOCKET GetSocket() const { return m_socket.load(); }
    virtual int GetConnectionId() const;
    virtual void SetConnectionId(int id);
    virtual BOOL IsConnected() const;
    virtual BOOL SetCodecParams(const vinq::net::CodecParams& codec);
    virtual BOOL Open(SOCKET s, HWND ownerWindow, DWORD ownerThread, BOOL greetingWait, const BYTE* greeting,
        int greetingLength, DWORD greetingWaitMs, LPCSTR host, int port, int connectTimeout, BOOL alreadyConnected);

protected:
    virtual void MarkPeersClosed();
    virtual void RemoveAllPeers();
    virtual BOOL AddPeer(LPCSTR host, int port);
    virtual std::shared_ptr<NetPeer> FindPeer(LPCSTR host, int port, CString* key);
    virtual std::shared_ptr<NetPeer> GetFirstPeer(CString* key);
    virtual void SetPeer(LPCSTR host, int port, std::shared_ptr<NetPeer> peer);
    virtual SOCKET CreateSocket();
    virtual BOOL ConnectSocket(LPCSTR host, int port, int timeoutSeconds, BOOL alreadyConnected);
    virtual BOOL BindSocket(LPCSTR host, int port);
    virtual HWND CreateNotifyWindow();
    virtual BOOL WaitWorkerReady(DWORD workerThreadId);
    virtual void WorkerMain();
    virtual BOOL CheckFrame(BYTE* frame, int length, NetPeer& peer);
    virtual BOOL HandleFrame(const BYTE* frame, int length, NetPeer& peer);
    virtual BOOL OnMessageComplete(const BYTE* bytes, int length, NetPeer& peer);
    virtual BOOL OnReplyComplete(const BYTE* bytes, int length, NetPeer& peer);
    virtual void OnSocketError();
    virtual void OnSocketClose();
    virtual BOOL OnSocketRead();
    virtual void OnSocketWrite();
    // Frames every piece into one buffer and writes it at once: a second write would wait for
    // the peer's delayed acknowledgement.
    virtual BOOL SendPieces(CNetBuffer& pieces, BOOL needReply, int checksum, LPCSTR host, int port);
    virtual BOOL SendRaw(const BYTE* bytes, int length, LPCSTR host, int port);
    virtual int RecvBytes(SOCKET s, BYTE* buffer, int size, CString* senderHost, int* senderPort);
    virtual int SendBytes(SOCKET s, const BYTE* bytes, int length, LPCSTR host, int port);
    virtual int ReadAll(std::map<CString, std::shared_ptr<NetPeer>>& touched);
    virtual int SendBuffer(CNetBuffer& buffer, LPCSTR host, int port);
    virtual int GetReadChunkSize() const { return 4096; }
    virtual BOOL FilterIncoming(NetPeer& peer, const BYTE* bytes, int length);
    virtual void ExpectReply(int number, NetPeer& peer);
    virtual void GetExpectedReply(int* number, int* lastPiece, NetPeer& peer);
    virtual BOOL WaitGreeting(DWORD ms, LPCSTR host, int port);
    virtual BOOL OnGreeting(NetPeer& peer);
    virtual int SplitMessage(CNetBuffer& source, CNetBuffer& destination);

private:
    friend class vinq::net::CPeerFrameHandler;
    static unsigned SocketWorkerThreadProc(void* parameter);
    // Posts a pair of new records to the owner: its window when one is set, else its thread.
    BOOL PostToOwner(NetRoute* route, NetMessage* message);
    void PostLocalEvent(int code);

    std::atomic<SOCKET> m_socket { INVALID_SOCKET };
    volatile LONG m_connectionId { 0 };
    vinq::net::CodecParams m_codec;
    // One codec per side, so a cipher is keyed once: the sender's on the caller's thread, the
    // worker's for everything received.
    CPacketCodec m_sendCodec { m_codec };
    CPacketCodec m_receiveCodec { m_codec };
    int m_checksum { 0 };
    int m_maxPiece { 0 };
    BOOL m_greetingWait { FALSE };
    HWND m_ownerWindow { nullptr };
    DWORD m_ownerThread { 0 };
    HANDLE m_workerThread { nullptr };
    DWORD m_workerThreadId { 0 };
    std::atomic<HANDLE> m_stopEvent { nullptr };
    std::atomic<HANDLE> m_writableEvent { nullptr };
    std::atomic<HWND> m_hiddenWindow { nullptr };
    std::atomic<HANDLE> m_readyEvent { nullptr };
    int m_bytesRead { 0 };
    int m_readEvents { 0 };
    std::mutex m_objectLock;
    std::map<CString, std::shared_ptr<NetPeer>> m_peers;
    volatile LONG m_sendersInFlight { 0 };
};

// The next connection id of the process (the first is 1).
int NextConnectionId();
// "%s:%d" with the host cut to 31 characters; no host gives an empty host text.
CString MakePeerKey(LPCSTR host, int port);
// The hidden windows' class "Vek Socket Window"; the application registers it at start-up.
BOOL RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
