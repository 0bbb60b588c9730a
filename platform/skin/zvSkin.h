// The skin library: it paints the program's windows in the current skin and hands out the
// skin's colours and bitmaps. A skin is named by the full path of its "skin.ini"; the bitmaps
// are the files its [BitmapResource] section names, relative to its folder, and the
// library's own colours are [zvSkin] "Color<n>" (decimal COLORREF values). The calls the
// program imports by ordinal carry names of ours here. Calls come from the UI thread.
#pragma once

#include "platform/user/WinUser.h"

// Ordinal 3: the skin in use from now on; 1 when it loaded, 0 when its file is missing.
int zvSkinLoad(LPCSTR lpszSkinIni, int nFlags);
// Ordinal 2: releases the skin and its bitmaps.
void zvSkinUnload();
// Ordinal 5: another skin; running windows repaint in it, and bitmaps handed out before are
// released.
void zvSkinSwitch(LPCSTR lpszSkinIni, int nFlags);
// Ordinal 12: the main frame, once, right after its creation; a switch repaints it whole.
void zvSkinAttachFrame(HWND hFrame, int nFlags);
// Ordinal 39: a pane of the frame is about to be hidden.
void zvSkinPaneHidden(HWND hPane);
// Ordinal 9: colour n of the skin: 1 the dialog background, 2 its lines.
COLORREF zvSkinGetColor(int nIndex);
// With bErase the dialog's background is filled with the skin's dialog colour before the
// dialog's own WM_ERASEBKGND handling; FALSE stops it.
void zvSkinSetDialogEraseBkgnd(HWND hDialog, BOOL bErase);
// The skin's bitmap of that [BitmapResource] key, owned by the library and valid until the
// skin is unloaded or switched; null without a skin or when the key or its file is missing.
HBITMAP zvSkinGetBitmapRes(LPCSTR lpszName);

namespace vinq::skin {

// What the calls above reach: our library, or a test's recording fake in its place.
class SkinLibrary {
public:
    virtual ~SkinLibrary() = default;
    virtual int Load(LPCSTR lpszSkinIni, int nFlags) = 0;
    virtual void Unload() = 0;
    virtual void Switch(LPCSTR lpszSkinIni, int nFlags) = 0;
    virtual void AttachFrame(HWND hFrame, int nFlags) = 0;
    virtual void PaneHidden(HWND hPane) = 0;
    virtual COLORREF GetColor(int nIndex) = 0;
    virtual void SetDialogEraseBkgnd(HWND hDialog, BOOL bErase) = 0;
    virtual HBITMAP GetBitmapRes(LPCSTR lpszName) = 0;
};

// Puts library in place of ours (null puts ours back) and returns the one it replaces.
SkinLibrary* SetSkinLibrary(SkinLibrary* library);

} // namespace vinq::skin
