// CGameApp, the start-up half: the framework's InitInstance and its connection step. UI
// thread.
#include "framework/GameApp.h"

#include "framework/GameConnection.h"
#include "framework/RichEditModule.h"
#include "framework/SkinManager.h"
#include "net/NetLog.h"
#include "net/SocketClient.h"
#include "platform/base/Clock.h"
#include "platform/mfc/AsyncSocket.h"

namespace {

constexpr DWORD kNetLogFlags = 0xA001D;
// A failed connection stays in the wait box this long before the client ends.
constexpr DWORD kConnectFailureMs = 3000;

} // namespace

BOOL CGameApp::InitInstance()
{
    NetLogInit("Game", kNetLogFlags);
    CSkinManager* skins = GetSkinManager();
    if (!skins || !GetConnection()) {
        NetLogPrint("start-up: the game gave no skin manager or no connection");
        return FALSE;
    }
    skins->Load();
    if (!ParseCommandLine())
        return FALSE;
    AfxEnableControlContainer();
    Enable3dControls();
    RegisterSocketWindowClass();
    if (!AfxSocketInit()) {
        AfxMessageBox("Windows通信端口初始化失败。", MB_ICONERROR);
        return FALSE;
    }
    LoadRichEditLibrary();
    if (!StartCommThread())
        return FALSE;
    return ConnectServer();
}

BOOL CGameApp::ConnectServer()
{
    CGameConnection* connection = GetConnection();
    if (!connection)
        return FALSE;
    ShowWaitText("正在连接游戏服务器......", TRUE);
    // The proxy settings and the key come before the notify thread, and all before the
    // connect.
    connection->ReadProxySettings(GetHallIniPath());
    connection->InitCodec();
    connection->SetNotifyThread(m_dwStartedCommThreadId);
    int bProxyFailed = 0;
    CString error;
    if (!connection->Connect("", m_szServerAddress, m_nServerPort, &bProxyFailed)) {
        if (bProxyFailed == 1)
            error.Format("无法连接代理服务器【%s】，请检查设置是否正确。", static_cast<LPCSTR>(connection->GetProxyHost()));
        else
            error = "无法连接游戏服务器，请稍后再试。";
    } else if (connection->CheckVersion(error, m_nNewerMajor, m_nNewerMinor)) {
        ShowWaitText(nullptr, FALSE);
        return TRUE;
    }
    ShowWaitText(error, TRUE);
    ::Sleep(kConnectFailureMs);
    NotifyHall(nullptr);
    return FALSE;
}
