// The icon menu's window test: a window "菜单测试" with a button "皮肤" that opens the skin
// menu under it, and beside it the player list's menu 130 drawn item by item as the pane
// shows it (the default portrait on the first item, "详细信息" bold, "呼叫玩家" greyed).
// Shared by the test and by a program that shows it in a real window.
#pragma once

#include "framework/IconMenu.h"
#include "framework/SkinManager.h"
#include "platform/mfc/Mfc.h"

#include <functional>

class CMenuDemoWnd : public CWnd {
public:
    static const int kButtonId = 1;

    // The window at the screen point, whose button shows pSkins' menu; FALSE when it or its
    // menus cannot be made.
    BOOL Open(int x, int y, CSkinManager* pSkins);
    // The skin menu under the button with the pointer over its first item; a whileOpen runs
    // while it shows, and then it closes. The chosen command, 0 when dismissed.
    int ShowSkinMenu(std::function<void()> whileOpen);
    // Screen rectangles of the button and of the player menu's drawing.
    CRect ButtonRect() const;
    CRect PlayerMenuRect() const;
    // The player menu's item rectangle at that position, in screen coordinates.
    CRect PlayerItemRect(int nPos) const;
    // The window rectangle of the open menu; empty when none is open.
    static CRect OpenMenuRect();

protected:
    afx_msg void OnPaint();
    afx_msg void OnSkinButton();
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CIconMenu m_playerMenu;
    CImageList m_portraits;
    CSkinManager* m_pSkins { nullptr };
    std::function<void()> m_whileOpen;
    int m_nIdleSteps { 0 };
    HWND m_hButton { nullptr };
};
