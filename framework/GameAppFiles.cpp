// CGameApp: the program's and the platform's files and addresses.
#include "framework/GameApp.h"

#include "framework/GameHelpers.h"
#include "framework/GamePaths.h"
#include "net/DeploymentConfig.h"
#include "net/NetHelpers.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"

CString CGameApp::GetExeDir() const
{
    char dir[MAX_PATH] = {};
    GetModuleDir(dir);
    return dir;
}

CString CGameApp::GetTempDir() const
{
    CString dir = GetExeDir() + "temp\\";
    ::CreateDirectory(dir, nullptr);
    return dir;
}

CString CGameApp::GetIniPath() const
{
    CString path;
    path.Format("%s%s.ini", static_cast<LPCSTR>(GetExeDir()), static_cast<LPCSTR>(m_strAppName));
    return path;
}

CString CGameApp::GetSkinPath() const
{
    char path[MAX_PATH] = {};
    GetPrivateProfileString("SKIN", "Path", "", path, sizeof path, GetIniPath());
    return path;
}

CString CGameApp::GetUserDataPath() const
{
    CString path;
    path.Format("%susers\\%d.dat", static_cast<LPCSTR>(GetPlatformRoot()), m_nUserId);
    return path;
}

CString CGameApp::GetHallIniPath() const
{
    return GetPlatformRoot() + "VozoZuru.ini";
}

CString CGameApp::GetPortraitDir() const
{
    return GetPlatformRoot() + "Share\\Image\\portrait\\";
}

CString CGameApp::GetAdvertUrl() const
{
    char url[MAX_PATH] = {};
    GetPrivateProfileString("ADVERT", "WWW3", "", url, sizeof url, GetIniPath());
    if (TrimBlanks(url)[0] != '\0')
        return url;
    CString page;
    page.Format("%s/advert/window/%d/zv.htm", static_cast<LPCSTR>(vinq::framework::FieldText(m_room.szWebBase)),
        m_nGameId);
    return page;
}

CString CGameApp::GetSkinPageUrl() const
{
    CString page;
    page.Format("%sskin/%s/", vinq::net::TheDeploymentConfig().webRoot.c_str(), static_cast<LPCSTR>(m_strAppName));
    return page;
}
