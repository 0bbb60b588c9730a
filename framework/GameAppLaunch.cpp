// CGameApp: starting the hall and new instances of the client, through the one starter.
#include "framework/GameApp.h"

#include "framework/GamePaths.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"

using vinq::framework::ProcessStart;
using vinq::framework::StartProcess;

namespace {

constexpr size_t kMaxInstanceText = 1024;

std::string OwnExecutable()
{
    char path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    return path;
}

} // namespace

void CGameApp::StartHall()
{
    StartProcess(ProcessStart { static_cast<LPCSTR>(GetPlatformExePath()), "", SW_SHOWNORMAL });
}

BOOL CGameApp::StartNewInstance(LPCSTR lpszArguments)
{
    m_bRelaunch = 1;
    m_bLookOn = 0;
    std::string program = OwnExecutable();
    std::string text = lpszArguments ? lpszArguments : "";
    text.resize(GbkCutLength(text, kMaxInstanceText));
    return StartProcess(ProcessStart { program, program + " " + text, SW_SHOWMAXIMIZED });
}

void CGameApp::RestartSelf()
{
    m_bRelaunch = 1;
    m_bLookOn = 0;
    CString fields;
    fields.Format("\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", m_nGameId, m_szServerAddress, m_nRoomId,
        static_cast<int>(HandleToId(m_hHallWnd)), m_nPassOn, m_nUserId, m_nTableNo, m_nChairNo, m_bLookOn, m_bRelaunch,
        m_szRoomName, m_nServerPort, m_room.nOptions, m_room.nConfig, m_room.nPassOn);
    StartProcess(ProcessStart { OwnExecutable(), fields.Str(), SW_SHOWMAXIMIZED });
}
