// CChatView: the game's chat pane on form 147, the lowest row of the right column: the
// framework's chat pane with the game's command lines (the engine's debug commands, "/clear",
// any other "/" text echoed to the own display and never sent), its link rule (a screenshot of
// the program's own opens its folder, "成为会员" toggles the member shop, anything else is
// opened as an address) and the game's four chat lines. Enter anywhere in the pane goes to the
// owner as NM_RETURN. CChatView2 is the white pane (form 259) that stands in its place when it
// cannot be made. UI thread only.
#pragma once

#include "framework/GameChatView.h"

#define IDD_CHAT_VIEW 147
#define IDD_CHAT_VIEW2 259
#define IDI_CHAT_FACE 152

class CChatView : public CGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    CChatView() : CGameChatView(IDD_CHAT_VIEW) { }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    // No line for an amulet used.
    void OnAmuletUsed(const BYTE*, int) override { }

    void ClearChat();
    // 201160: the player of the record's first int started.
    void ShowPlayerStarted(const BYTE* pData, int nLength);
    // The player of the first int allowed (sixth int) or forbade the looker of the fifth to see
    // his hand.
    void ShowLookPermission(const BYTE* pData, int nLength);
    // A member's double score or amulet: flags, an int, the value, then the name.
    void ShowMemberFeature(const BYTE* pData, int nLength);

protected:
    afx_msg void OnChatInput();
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The line to the own display, as every line of the pane is written.
    void AppendLine(LPCSTR lpszLine);
    void OpenScreenshotFolder(LPCSTR lpszPath);
};

class CChatView2 : public CGameFormView {
    DECLARE_DYNCREATE(CChatView2)
public:
    CChatView2() : CGameFormView(IDD_CHAT_VIEW2) { }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
