// What the icon menu's measuring and drawing share: the system class that picks the looks,
// the menu font, and a DC of the main window with that font. UI thread only.
#pragma once

#include "platform/gdi/Gdi.h"

namespace vinq::framework {

// 0 or 1 outside NT (1 from major version 4), 2 or 3 on NT (3 from major version 4); the
// platform reports NT 6.1.
int MenuOsClass();
// Classes 1 and 3.
bool IsNewShell();
// The default GUI font, bold when asked.
HFONT CreateMenuFont(BOOL bBold);

// A DC of the main window (of the screen without one) with the menu font selected under the
// new shell.
class MenuFontDC {
public:
    MenuFontDC();
    ~MenuFontDC();
    MenuFontDC(const MenuFontDC&) = delete;
    MenuFontDC& operator=(const MenuFontDC&) = delete;
    operator HDC() const { return m_hDC; }

private:
    HWND m_hWnd { nullptr };
    HDC m_hDC { nullptr };
    HFONT m_hFont { nullptr };
    HGDIOBJ m_hOldFont { nullptr };
};

} // namespace vinq::framework
