// CGameApp, the leaving half: standing up, closing the connection and the framework's
// shut-down. UI thread.
#include "framework/GameApp.h"

#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "framework/SkinManager.h"
#include "net/NetLog.h"
#include "net/NetMessage.h"
#include "net/SocketClient.h"

void CGameApp::StandUp()
{
    if (CGameConnection* connection = GetConnection())
        connection->LeaveSeat(m_nUserId, m_nChairNo);
    if (m_pMainWnd && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CGameFrameWnd))) {
        if (CGameTableView* table = static_cast<CGameFrameWnd*>(m_pMainWnd)->GetTableView())
            table->OnResetTable();
    }
    CloseConnection();
}

void CGameApp::CloseConnection()
{
    if (CGameConnection* connection = GetConnection())
        connection->Disconnect();
}

int CGameApp::ExitInstance()
{
    // The socket worker is joined first: from here on nothing hands the application a push,
    // and no thread of the connection outlives the parts it reaches.
    CloseConnection();
    if (CSkinManager* skins = GetSkinManager())
        skins->Unload();
    NetLogClose();
    UnregisterSocketWindowClass();
    StopCommThread();
    // Pushes the communication thread relayed to a frame that will read no more (its loop has
    // ended, or the stop above waited while it was closing).
    vinq::net::FreeQueuedSocketEvents(nullptr);
    return CWinApp::ExitInstance();
}
