// Our skin library, and the calls that reach it or the library a test put in its place.
#include "platform/skin/zvSkin.h"

#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/gdi/Gdi.h"

#include <map>
#include <string>

namespace vinq::skin {

namespace {

LRESULT CALLBACK ErasingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class OurSkinLibrary : public SkinLibrary {
public:
    int Load(LPCSTR lpszSkinIni, int) override
    {
        Release();
        DWORD attributes = lpszSkinIni ? GetFileAttributes(lpszSkinIni) : INVALID_FILE_ATTRIBUTES;
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return 0;
        m_path = lpszSkinIni;
        char dir[_MAX_DIR] = {}, drive[_MAX_DRIVE] = {};
        _splitpath(lpszSkinIni, drive, dir, nullptr, nullptr);
        m_dir = std::string(drive) + dir;
        return 1;
    }
    void Unload() override { Release(); }
    void Switch(LPCSTR lpszSkinIni, int nFlags) override
    {
        Load(lpszSkinIni, nFlags);
        const UINT repaint = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
        if (m_frame && IsWindow(m_frame))
            RedrawWindow(m_frame, nullptr, nullptr, repaint);
        for (const auto& [dialog, previous] : m_dialogs)
            RedrawWindow(dialog, nullptr, nullptr, repaint);
    }
    void AttachFrame(HWND hFrame, int) override { m_frame = hFrame; }
    // Panes paint themselves; ours keeps nothing for them.
    void PaneHidden(HWND) override { }
    COLORREF GetColor(int nIndex) override
    {
        if (!m_path.empty()) {
            std::string key = "Color" + std::to_string(nIndex);
            int value = static_cast<int>(GetPrivateProfileInt("zvSkin", key.c_str(), -1, m_path.c_str()));
            if (value >= 0)
                return static_cast<COLORREF>(value) & 0xFFFFFF;
        }
        return GetSysColor(nIndex == 1 ? COLOR_BTNFACE : nIndex == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    }
    void SetDialogEraseBkgnd(HWND hDialog, BOOL bErase) override
    {
        auto found = m_dialogs.find(hDialog);
        if (bErase && found == m_dialogs.end() && IsWindow(hDialog)) {
            auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hDialog, GWLP_WNDPROC));
            m_dialogs[hDialog] = previous;
            SetWindowLongPtr(hDialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ErasingProc));
        } else if (!bErase && found != m_dialogs.end()) {
            SetWindowLongPtr(hDialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second));
            m_dialogs.erase(found);
        }
    }
    HBITMAP GetBitmapRes(LPCSTR lpszName) override
    {
        if (m_path.empty() || !lpszName)
            return nullptr;
        std::string key = lpszName;
        for (char& c : key)
            c = AsciiToUpper(c);
        if (auto cached = m_bitmaps.find(key); cached != m_bitmaps.end())
            return cached->second;
        char file[MAX_PATH] = {};
        GetPrivateProfileString("BitmapResource", lpszName, "", file, sizeof file, m_path.c_str());
        if (file[0] == '\0')
            return nullptr;
        auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, (m_dir + file).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (bitmap)
            m_bitmaps[key] = bitmap;
        return bitmap;
    }

    // The dialogs' procedure: the skin's fill first, then the dialog's own handling.
    LRESULT DialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto found = m_dialogs.find(hwnd);
        if (found == m_dialogs.end())
            return DefWindowProc(hwnd, msg, wParam, lParam);
        WNDPROC previous = found->second;
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            m_dialogs.erase(found);
        } else if (msg == WM_ERASEBKGND) {
            RECT client;
            GetClientRect(hwnd, &client);
            FillSolidRect(reinterpret_cast<HDC>(wParam), &client, zvSkinGetColor(1));
            CallWindowProc(previous, hwnd, msg, wParam, lParam);
            return 1;
        }
        return CallWindowProc(previous, hwnd, msg, wParam, lParam);
    }

private:
    void Release()
    {
        for (const auto& [key, bitmap] : m_bitmaps)
            DeleteObject(bitmap);
        m_bitmaps.clear();
        m_path.clear();
        m_dir.clear();
    }

    std::string m_path;
    std::string m_dir;
    HWND m_frame { nullptr };
    std::map<std::string, HBITMAP> m_bitmaps;
    std::map<HWND, WNDPROC> m_dialogs;
};

OurSkinLibrary& Ours()
{
    static OurSkinLibrary library;
    return library;
}

SkinLibrary*& Current()
{
    static SkinLibrary* current = &Ours();
    return current;
}

LRESULT CALLBACK ErasingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Ours().DialogMessage(hwnd, msg, wParam, lParam);
}

} // namespace

SkinLibrary* SetSkinLibrary(SkinLibrary* library)
{
    SkinLibrary* previous = Current();
    Current() = library ? library : &Ours();
    return previous;
}

} // namespace vinq::skin

using vinq::skin::Current;

int zvSkinLoad(LPCSTR lpszSkinIni, int nFlags) { return Current()->Load(lpszSkinIni, nFlags); }
void zvSkinUnload() { Current()->Unload(); }
void zvSkinSwitch(LPCSTR lpszSkinIni, int nFlags) { Current()->Switch(lpszSkinIni, nFlags); }
void zvSkinAttachFrame(HWND hFrame, int nFlags) { Current()->AttachFrame(hFrame, nFlags); }
void zvSkinPaneHidden(HWND hPane) { Current()->PaneHidden(hPane); }
COLORREF zvSkinGetColor(int nIndex) { return Current()->GetColor(nIndex); }
void zvSkinSetDialogEraseBkgnd(HWND hDialog, BOOL bErase) { Current()->SetDialogEraseBkgnd(hDialog, bErase); }
HBITMAP zvSkinGetBitmapRes(LPCSTR lpszName) { return Current()->GetBitmapRes(lpszName); }
