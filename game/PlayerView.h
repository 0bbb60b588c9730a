// CPlayerView: the player list of the right column (form 144), the framework's list pane with
// the look-on leave: a seated player grants or withdraws a looker's leave to see his hand from
// the row's menu (item 32782) or from the look-on request popup, both ending in
// WM_LOOKON_ANSWER to this pane, which tells the server (229560), keeps the permission set and
// writes the chat line. UI thread only.
#pragma once

#include "framework/GamePlayerView.h"

#define IDD_PLAYER_VIEW 144
#define ID_PLAYER_LOOK_ON 32782

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    CPlayerView() : CGamePlayerView(IDD_PLAYER_VIEW) { }

    // The look-on item of the row's menu: its state and text by the row's role.
    void OnPrepareMenu(int nRow, CIconMenu* pMenu) override;

protected:
    afx_msg void OnToggleLookOn();
    // wParam the looker's user id, lParam 1 to allow and 0 to forbid.
    afx_msg LRESULT OnLookOnPermission(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
