// The shell client: the framework's application, frame and table pane as the game derives
// them, with test panes in place of the game's. The application owns its skin manager and
// its connection; the frame passes the entry into the game on to its panes; the table pane
// draws its background scaled and the seats' names, and runs the game clock from the entry
// into the game until the table is reset, as the game does from a hand's start to its end.
// UI thread only.
#pragma once

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "framework/SkinManager.h"

inline constexpr UINT IDR_SHELL_FRAME = 128;
inline constexpr UINT IDD_SHELL_TABLE = 64160;
// Posted to the frame from another process of the run (a test): the frame closes as if its
// user closed it.
inline constexpr UINT WM_SHELL_CLOSE = WM_APP + 51;

class CShellApp : public CGameApp {
public:
    CShellApp();

    // The framework's start-up, then the frame: maximised, titled with the room's name,
    // raised to the top once and registered with the hall.
    BOOL InitInstance() override;
    CSkinManager* GetSkinManager() override { return &m_skins; }
    CGameConnection* GetConnection() override { return &m_connection; }

private:
    CSkinManager m_skins;
    CGameConnection m_connection;
};

class CShellTableView : public CGameTableView {
    DECLARE_DYNCREATE(CShellTableView)
public:
    CShellTableView();

    void OnResetTable() override;

protected:
    void OnDraw(CDC* pDC) override;
    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_background;
};

class CShellFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CShellFrame)
public:
    CGameTableView* GetTableView() override { return m_pTable; }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Every pane hears that the game was entered.
    afx_msg LRESULT OnPaneEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShellClose(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CShellTableView* m_pTable { nullptr };
};
