// A game connection whose requests never reach a socket, for the tests and the replies' fuzz
// harness: each request is recorded, and the scripted answer comes back the way the socket
// client hands a reply over, through the connection's own reply handling.
#pragma once

#include "framework/GameConnection.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CScriptedConnection : public CGameConnection {
public:
    using Bytes = std::vector<uint8_t>;
    enum class Outcome { Reply, NotConnected, TimedOut, SendFailed };
    struct Answer {
        Answer(Outcome how = Outcome::Reply, int replyCode = 10, Bytes replyBody = {})
            : outcome(how), code(replyCode), body(std::move(replyBody))
        {
        }
        Outcome outcome;
        int code;
        Bytes body;
    };
    struct Sent {
        int code;
        Bytes body;
        BOOL wait;
    };

    explicit CScriptedConnection(CGameApp& app) : CGameConnection(nullptr, 0, 0, 0), m_app(app) { }
    CGameApp* GetApp() override { return &m_app; }

    BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply,
        BOOL bWait) override
    {
        pReply = nullptr;
        const BYTE* body = static_cast<const BYTE*>(pBody);
        sent.push_back({ nCode, Bytes(body, body + (body ? nLength : 0)), bWait });
        switch (answer.outcome) {
        case Outcome::NotConnected:
            // The real primitive, on a connection that is not open.
            return CGameConnection::SendRequest(strError, nCode, nLength, pBody, nReplyCode, pReply, bWait);
        case Outcome::TimedOut:
            nReplyCode = 1030;
            strError = "请求处理超时。";
            return FALSE;
        case Outcome::SendFailed:
            strError = "请求发送失败。";
            return FALSE;
        case Outcome::Reply:
            break;
        }
        if (!bWait) {
            nLength = nReplyCode = 0;
            return TRUE;
        }
        NetMessage reply;
        reply.header.nCode = answer.code;
        reply.nDataLen = static_cast<int32_t>(answer.body.size());
        if (!answer.body.empty()) {
            reply.pData = new BYTE[answer.body.size()];
            std::memcpy(reply.pData, answer.body.data(), answer.body.size());
        }
        return TakeReply(strError, reply, nLength, nReplyCode, pReply);
    }

    Answer answer;
    std::vector<Sent> sent;

private:
    CGameApp& m_app;
};
