#include "framework/SkinManager.h"

#include "framework/GameApp.h"
#include "framework/GameHelpers.h"
#include "framework/GamePaths.h"
#include "framework/IconMenu.h"
#include "net/NetHelpers.h"
#include "platform/base/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/skin/zvSkin.h"

namespace {

CString ProgramDir()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetExeDir() : CString();
}

CString ProgramIni()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetIniPath() : CString();
}

CString FolderOf(LPCSTR path)
{
    CString folder;
    GetPathParts(path, PATH_PART_DRIVE | PATH_PART_DIR, folder);
    return folder;
}

} // namespace

int CSkinManager::Load()
{
    char saved[MAX_PATH] = {};
    GetPrivateProfileString("SKIN", "Path", "", saved, sizeof saved, ProgramIni());
    CString first = ProgramDir() + "skins\\skin1\\skin.ini";
    if (saved[0] && PathExists(saved, 0))
        m_strSkinPath = saved;
    else if (PathExists(first, 0))
        SetSkinPath(first);
    else
        m_strSkinPath.Empty();
    EnumSkins();
    return m_strSkinPath.IsEmpty() ? 0 : zvSkinLoad(m_strSkinPath, 1);
}

void CSkinManager::Unload()
{
    if (m_strSkinPath.IsEmpty())
        return;
    zvSkinUnload();
    m_strSkinPath.Empty();
}

void CSkinManager::EnumSkins()
{
    CString skins = ProgramDir() + "skins\\";
    int n = 0;
    for (const CString& name : vinq::framework::ListSubDirectories(skins)) {
        CString ini = skins + name + "\\skin.ini";
        if (PathExists(ini, 0))
            m_skins[n++] = ini;
    }
}

void CSkinManager::SetSkinPath(LPCSTR lpszSkinIni)
{
    m_strSkinPath = lpszSkinIni;
    WritePrivateProfileString("SKIN", "Path", m_strSkinPath, ProgramIni());
}

BOOL CSkinManager::IsCurrentSkin(LPCSTR lpszSkinIni)
{
    return m_strSkinPath.CompareNoCase(lpszSkinIni) == 0;
}

int CSkinManager::GetCurrentSkinNumber()
{
    for (int n = 0; n < GetListedSkinCount(); ++n) {
        if (IsCurrentSkin(GetListedSkinPath(n)))
            return n;
    }
    return -1;
}

CString CSkinManager::GetListedSkinPath(int n) const
{
    CString path;
    m_skins.Lookup(n, path);
    return path;
}

CString CSkinManager::GetSkinDir()
{
    return m_strSkinPath.IsEmpty() ? CString() : FolderOf(m_strSkinPath);
}

CString CSkinManager::GetJpgResourcePath(LPCSTR lpszKey)
{
    return GetSkinDir() + ReadSkinText("JPGResource", lpszKey);
}

CString CSkinManager::GetBitmapResourcePath(LPCSTR lpszKey)
{
    return GetSkinDir() + ReadSkinText("BitmapResource", lpszKey);
}

CString CSkinManager::GetSkinName(LPCSTR lpszSkinIni)
{
    char name[256] = {};
    GetPrivateProfileString("SKIN", "Name", "方案", name, sizeof name, lpszSkinIni);
    return TrimBlanks(name);
}

HICON CSkinManager::LoadSkinIcon(LPCSTR lpszSkinIni)
{
    CString file = FolderOf(lpszSkinIni) + "skin.ico";
    return static_cast<HICON>(::LoadImage(nullptr, file, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

int CSkinManager::PopupSkinMenu(int x, int y, CWnd* pOwner)
{
    constexpr UINT kSkinMenu = 131, kMoreSkins = 32781;
    CIconMenu menu;
    if (!menu.LoadMenu(kSkinMenu))
        return 0;
    auto* popup = static_cast<CIconMenu*>(menu.GetSubMenu(0));
    const int count = GetListedSkinCount();
    for (int n = 0; n < count; ++n) {
        const CString path = GetListedSkinPath(n);
        popup->InsertMenu(static_cast<UINT>(n), MF_BYPOSITION | (IsCurrentSkin(path) ? MF_CHECKED : 0),
            SKIN_COMMAND_FIRST + n, GetSkinName(path));
    }
    if (count > 0)
        popup->InsertMenu(static_cast<UINT>(count), MF_BYPOSITION, 0, nullptr);
    popup->RemoveMenu(kMoreSkins, MF_BYCOMMAND);
    popup->AppendMenu(MF_STRING, SKIN_COMMAND_MORE, "更多皮肤...");
    const int command = popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD, x, y, pOwner);
    menu.DestroyMenu();
    return command;
}

COLORREF CSkinManager::ReadSkinColor(LPCSTR lpszSection, LPCSTR lpszKey, COLORREF defaultColor)
{
    return ParseRgbTriple(ReadSkinText(lpszSection, lpszKey), defaultColor);
}

int CSkinManager::GetDlgBarBkLeftWidth() { return ReadSkinInt("BitmapResource", "DlgBarBKLeftWidth", 0); }
int CSkinManager::GetAdvertLeft() { return ReadSkinInt("DLGBAR", "AdvertLeft", 3); }
int CSkinManager::GetAdvertTop() { return ReadSkinInt("DLGBAR", "AdvertTop", 3); }
int CSkinManager::GetButtonWidth() { return ReadSkinInt("DLGBAR", "BTNWidth", 0); }
int CSkinManager::GetButtonHeight() { return ReadSkinInt("DLGBAR", "BTNHeight", 0); }
int CSkinManager::GetSplitterVerWidth() { return ReadSkinInt("SPLITTER", "VerWidth", 8); }
int CSkinManager::GetSplitterHorHeight() { return ReadSkinInt("SPLITTER", "HorHeight", 6); }

void CSkinManager::GetFrameColors(FrameColors* pColors)
{
    pColors->LeftIn = ReadSkinColor("FRAMECOLOR", "LeftIn", RGB(0, 0, 0));
    pColors->LeftOut = ReadSkinColor("FRAMECOLOR", "LeftOut", RGB(128, 128, 128));
    pColors->RightIn = ReadSkinColor("FRAMECOLOR", "RightIn", RGB(212, 208, 200));
    pColors->RightOut = ReadSkinColor("FRAMECOLOR", "RightOut", RGB(255, 255, 255));
}

int CSkinManager::ReadSkinInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault)
{
    if (m_strSkinPath.IsEmpty())
        return nDefault;
    return static_cast<int>(GetPrivateProfileInt(lpszSection, lpszKey, nDefault, m_strSkinPath));
}

CString CSkinManager::ReadSkinText(LPCSTR lpszSection, LPCSTR lpszKey)
{
    if (m_strSkinPath.IsEmpty())
        return CString();
    char text[258] = {};
    GetPrivateProfileString(lpszSection, lpszKey, "", text, sizeof text, m_strSkinPath);
    return TrimBlanks(text);
}
