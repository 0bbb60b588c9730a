// CGameConnection, the connection half: codec, proxy settings, connect, the request primitive,
// time-outs, error texts and the reply-time statistics. The requests are in
// GameConnectionRequests.cpp.
#include "framework/GameConnection.h"

#include "framework/BodyReader.h"
#include "framework/BodyWriter.h"
#include "framework/GameApp.h"
#include "framework/ReplyTexts.h"
#include "net/DeploymentConfig.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "platform/mfc/WinApp.h"

#include <cstring>
#include <memory>

using namespace vinq::framework;

namespace {

// Reply times above this are reported as this.
constexpr unsigned kMaxReportedReplyMs = 60000;

// A text of the hall's INI into a fixed field, cut at a character boundary.
void ReadProxyText(LPCSTR key, char (&field)[32], LPCSTR iniPath)
{
    char text[256] = {};
    GetPrivateProfileString("PROXY", key, "", text, sizeof text, iniPath);
    GbkCopyField(field, sizeof field, text);
}

} // namespace

CGameConnection::CGameConnection(const BYTE* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags)
    : CSocketClient({ pKey, nKeyBits, nCipherFlags, nCompressionFlags }, 1, kMaxNetPiece)
{
}

CGameConnection::~CGameConnection()
{
    std::memset(m_szProxyPassword, 0, sizeof m_szProxyPassword);
}

BOOL CGameConnection::InitCodec()
{
    return SetCodecParams({ vinq::net::TheDeploymentConfig().connectionKey, 128, CODEC_AES, 0 });
}

void CGameConnection::Disconnect()
{
    m_proxySocket.Close();
    CSocketClient::Close();
}

BOOL CGameConnection::Connect(LPCSTR lpszServerName, LPCSTR lpszHost, int nPort, int* pbProxyFailed)
{
    CWaitCursor wait;
    CSocketClient::Close();
    // The greeting goes on the wire with its NUL.
    const auto* greeting = reinterpret_cast<const BYTE*>(vinq::net::TheDeploymentConfig().greeting);
    const int greetingLength = vinq::net::kGreetingLength + 1;
    BOOL connected;
    // A proxy of type 0 is no proxy: the handshake would only wait out its time.
    if (m_nProxyNeeded && m_nProxyType != PROXYTYPE_NONE) {
        if (!m_proxySocket.Setup(lpszHost, nPort, m_nProxyType, m_szProxyHost, m_nProxyPort, m_szProxyUser,
                m_szProxyPassword, 10, 1)) {
            if (pbProxyFailed)
                *pbProxyFailed = 1;
            return FALSE;
        }
        // From here the socket client owns the handle and closes it once.
        SOCKET s = m_proxySocket.Detach();
        connected = CSocketClient::Attach(s, nullptr, m_dwNotifyThread, FALSE, greeting, greetingLength, 10000,
            nullptr, 0, 5);
    } else {
        connected = CSocketClient::Connect(lpszHost, nPort, 10, nullptr, m_dwNotifyThread, FALSE, greeting,
            greetingLength, 10000, 0);
    }
    if (connected) {
        m_nPort = nPort;
        GbkCopyField(m_szServerName, sizeof m_szServerName, lpszServerName ? lpszServerName : "");
        GbkCopyField(m_szHost, sizeof m_szHost, lpszHost ? lpszHost : "");
    }
    return connected;
}

CString CGameConnection::GetProxyHost()
{
    return m_szProxyHost;
}

void CGameConnection::SetNotifyThread(DWORD dwThreadId)
{
    m_dwNotifyThread = dwThreadId;
}

void CGameConnection::ReadProxySettings(LPCSTR lpszIniPath)
{
    m_nProxyNeeded = static_cast<int>(GetPrivateProfileInt("PROXY", "Need", 0, lpszIniPath));
    m_nProxyPort = static_cast<int>(GetPrivateProfileInt("PROXY", "Port", 1080, lpszIniPath));
    m_nProxyType = static_cast<int>(GetPrivateProfileInt("PROXY", "Sock", PROXYTYPE_SOCKS5, lpszIniPath));
    ReadProxyText("Host", m_szProxyHost, lpszIniPath);
    ReadProxyText("User", m_szProxyUser, lpszIniPath);
    ReadProxyText("pwd", m_szProxyPassword, lpszIniPath);
}

BOOL CGameConnection::SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode,
    BYTE*& pReply, BOOL bWait)
{
    CWaitCursor wait;
    pReply = nullptr;
    if (!IsConnected()) {
        nReplyCode = kReplyNotConnected;
        strError = "与服务器连接断开。";
        return FALSE;
    }
    NetRoute route;
    route.nSocket = static_cast<int32_t>(GetSocket());
    route.bNeedReply = bWait ? 1 : 0;
    NetMessage request;
    request.header.nCode = nCode;
    request.nDataLen = nLength;
    request.pData = static_cast<BYTE*>(const_cast<void*>(pBody));
    NetMessage reply;
    const int seconds = GetRequestTimeout(nCode);
    const DWORD start = GetTickCount();
    BOOL timedOut = FALSE;
    if (!SendNetMessage(&route, &request, &reply, &timedOut, static_cast<DWORD>(seconds) * 1000, 0, 0, 1, nullptr,
            0)) {
        // A stop of the socket client while waiting counts as a time-out too.
        if (timedOut) {
            nReplyCode = kReplyTimeout;
            strError = "请求处理超时。";
        } else {
            strError = "请求发送失败。";
        }
        return FALSE;
    }
    if (bWait) {
        const unsigned elapsed = GetTickCount() - start;
        ++m_nReplyTimeCount;
        m_nReplyTimeTotal += elapsed;
        if (elapsed > m_nReplyTimeMax)
            m_nReplyTimeMax = elapsed;
    }
    return TakeReply(strError, reply, nLength, nReplyCode, pReply);
}

BOOL CGameConnection::TakeReply(CString& strError, NetMessage& reply, int& nLength, int& nReplyCode, BYTE*& pReply)
{
    nLength = reply.nDataLen;
    nReplyCode = reply.header.nCode;
    pReply = reply.pData;
    reply.pData = nullptr;
    if (nReplyCode == kReplyServerText) {
        // The server's text, read within the reply: it need not end in a NUL.
        strError.Format("%s", static_cast<LPCSTR>(BodyReader(pReply, nLength).Text(0, nLength)));
        delete[] pReply;
        pReply = nullptr;
        nLength = 0;
        return FALSE;
    }
    GetErrorText(strError, nReplyCode);
    return TRUE;
}

int CGameConnection::GetRequestTimeout(int nCode)
{
    switch (nCode) {
    case kRequestEnterGame:
    case kRequestClaimAllowance:
    case kRequestClaimAllowanceWithId:
    case kRequestAllowanceConfig:
        return 30;
    case kRequestVersion:
        return 15;
    case kRequestLeaveGame:
    case kRequestGameRunning:
        return 5;
    default:
        return 10;
    }
}

void CGameConnection::GetErrorText(CString& strError, int nReplyCode)
{
    const char* text = FindReplyText(kCommonReplyTexts, nReplyCode);
    if (!text)
        text = FindReplyText(kEnterReplyTexts, nReplyCode);
    if (text)
        strError = text;
}

CGameApp* CGameConnection::GetApp()
{
    return GetGameApp();
}

BOOL CGameConnection::CheckVersion(CString& strError, int& nNewerMajor, int& nNewerMinor)
{
    int nLength = 0, nReplyCode = 0;
    BYTE* pReply = nullptr;
    BOOL sent = SendRequest(strError, kRequestVersion, nLength, nullptr, nReplyCode, pReply, TRUE);
    std::unique_ptr<BYTE[]> reply(pReply);
    BodyReader body(pReply, nLength);
    CGameApp* app = GetApp();
    // Both versions must lie inside the reply.
    if (!sent || !body.Has(0, 8) || !app) {
        strError = "服务器繁忙，请稍候再试。";
        return FALSE;
    }
    const int major = body.Int(0), minor = body.Int(4);
    const int ownMajor = app->GetVersionMajor(), ownMinor = app->GetVersionMinor();
    if (major == ownMajor && minor == ownMinor)
        return TRUE;
    if (major > ownMajor) {
        strError = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        nNewerMajor = major;
    } else if (major < ownMajor) {
        strError = "服务正在更新中，请稍候再试。";
    } else if (minor > ownMinor) {
        strError = "您的游戏程序需要更新。";
        nNewerMinor = minor;
    } else {
        strError = "服务正在更新中，请稍候再试。";
    }
    return FALSE;
}

BOOL CGameConnection::ReportNetStats()
{
    const unsigned average = m_nReplyTimeCount ? m_nReplyTimeTotal / m_nReplyTimeCount : 0;
    const unsigned longest = m_nReplyTimeCount ? m_nReplyTimeMax : 0;
    m_nReplyTimeTotal = m_nReplyTimeCount = m_nReplyTimeMax = 0;
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(16);
    body.Int(0, app->GetUserId());
    body.Int(4, static_cast<int32_t>(average > kMaxReportedReplyMs ? kMaxReportedReplyMs : average));
    body.Int(8, static_cast<int32_t>(longest > kMaxReportedReplyMs ? kMaxReportedReplyMs : longest));
    CString error;
    int nLength = body.Length(), nReplyCode = 0;
    BYTE* pReply = nullptr;
    BOOL sent = SendRequest(error, kRequestNetStats, nLength, body.Data(), nReplyCode, pReply, FALSE);
    delete[] pReply;
    return sent;
}
