// CSkinManager: which skin is in use, the installed skins, the choice kept in the program's
// INI ([SKIN] "Path"), the skin library's load, switch and unload, and the sizes, colours and
// file names of the current skin's "skin.ini". A skin is a folder of "skins\" beside the
// program holding a "skin.ini", its pictures and its "skin.ico"; it is named by the full path
// of its "skin.ini". The game derives its own manager and hands it out through
// CGameApp::GetSkinManager. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Collections.h"
#include "platform/user/WinUser.h"

class CWnd;

// The skin menu's commands: the skin web page, then skin n as SKIN_COMMAND_FIRST + n.
#define SKIN_COMMAND_MORE 20000
#define SKIN_COMMAND_FIRST 20001
#define MAX_SKIN_CHOICES 64

struct FrameColors {
    COLORREF LeftIn;
    COLORREF LeftOut;
    COLORREF RightIn;
    COLORREF RightOut;
};

class CSkinManager {
public:
    CSkinManager() = default;
    virtual ~CSkinManager() = default;
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // At start: the INI's skin when its file exists, else skin1 (written to the INI), else
    // none; then the list; with a skin, the skin library's load result, else 0.
    virtual int Load();
    virtual void Unload();
    // Numbers the folders of "skins\" that hold a "skin.ini" from 0 in listing order.
    virtual void EnumSkins();
    virtual void SetSkinPath(LPCSTR lpszSkinIni);
    virtual BOOL HasSkin() { return !m_strSkinPath.IsEmpty(); }
    // Ignoring case.
    virtual BOOL IsCurrentSkin(LPCSTR lpszSkinIni);
    // -1 when the current skin is not listed.
    virtual int GetCurrentSkinNumber();
    virtual CString GetSkinPath() { return m_strSkinPath; }
    // The current skin's folder, ending in a backslash; empty without a skin.
    virtual CString GetSkinDir();
    // The skin's folder and the file its [JPGResource] or [BitmapResource] key names; the
    // folder alone when the key is missing.
    virtual CString GetJpgResourcePath(LPCSTR lpszKey);
    virtual CString GetBitmapResourcePath(LPCSTR lpszKey);
    // [SKIN] "Name" of the given skin, at most 255 bytes, "方案" when missing.
    virtual CString GetSkinName(LPCSTR lpszSkinIni);
    // "skin.ico" of the given skin at its own size; null when missing.
    virtual HICON LoadSkinIcon(LPCSTR lpszSkinIni);
    // The skin menu right-aligned at the screen point for pOwner: the installed skins (the
    // current one checked), a separator, "更多皮肤..."; the chosen command, 0 when dismissed.
    virtual int PopupSkinMenu(int x, int y, CWnd* pOwner);
    // A colour "R G B" of the current skin, else the default.
    virtual COLORREF ReadSkinColor(LPCSTR lpszSection, LPCSTR lpszKey, COLORREF defaultColor);
    virtual int GetDlgBarBkLeftWidth();
    virtual int GetAdvertLeft();
    virtual int GetAdvertTop();
    virtual int GetButtonWidth();
    virtual int GetButtonHeight();
    virtual int GetSplitterVerWidth();
    virtual int GetSplitterHorHeight();
    virtual void GetFrameColors(FrameColors* pColors);

    // The skin chosen in the menu and not yet applied.
    void SetPendingSkinPath(LPCSTR lpszSkinIni) { m_strPendingPath = lpszSkinIni; }
    CString GetPendingSkinPath() const { return m_strPendingPath; }
    // The listed skin of number n; empty when there is none.
    CString GetListedSkinPath(int n) const;
    int GetListedSkinCount() const { return static_cast<int>(m_skins.GetCount()); }

private:
    int ReadSkinInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault);
    // A trimmed text of the current skin's INI.
    CString ReadSkinText(LPCSTR lpszSection, LPCSTR lpszKey);

    CString m_strSkinPath;
    CString m_strPendingPath;
    CMap<int, int, CString, LPCSTR> m_skins;
};
