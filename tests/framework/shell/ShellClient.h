// The shell client: the framework's application, frame, table pane, player list, advert pane
// and chat pane as the game derives them, with a test table in place of the game's. The
// application owns its skin manager, its connection and the framework's notification handler;
// the frame passes the entry into the game on to its panes; the table pane draws its background
// scaled and the seats' names, and runs the game clock from the entry into the game until the
// table is reset, as the game does from a hand's start to its end.
// UI thread only.
#pragma once

#include "framework/AdvertView.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameNotifyHandler.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/SkinManager.h"
#include "framework/SkinSplitterWnd.h"

inline constexpr UINT IDR_SHELL_FRAME = 128;
inline constexpr UINT IDD_SHELL_TABLE = 64160;
inline constexpr UINT IDD_SHELL_PLAYERS = 64161;
// The program's chat form and the face button's icon.
inline constexpr UINT IDD_CHAT_FORM = 147;
inline constexpr UINT IDI_CHAT_FACE = 152;
// The left column's width beside the table, and the heights of the player list and the advert
// pane above the chat.
inline constexpr int kShellChatWidth = 260;
inline constexpr int kShellPlayersHeight = 180;
inline constexpr int kShellAdvertHeight = 150;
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
    CGameNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }

private:
    CSkinManager m_skins;
    CGameConnection m_connection;
    CGameNotifyHandler m_notifyHandler;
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

// The framework's chat pane on the program's chat form, with the face button's icon.
class CShellChatView : public CGameChatView {
    DECLARE_DYNCREATE(CShellChatView)
public:
    CShellChatView() : CGameChatView(IDD_CHAT_FORM) { }
    void OnInitialUpdate() override;
};

// The framework's player list on a form of its own.
class CShellPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CShellPlayerView)
public:
    CShellPlayerView() : CGamePlayerView(IDD_SHELL_PLAYERS) { }
};

class CShellFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CShellFrame)
public:
    CGameTableView* GetTableView() override { return m_pTable; }
    CGameChatView* GetChatView() override { return m_pChat; }
    CGamePlayerView* GetPlayerView() override { return m_pPlayers; }
    CAdvertView* GetAdvertView() { return m_pAdvert; }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Every pane hears that the game was entered; the advert pane gets the room's page.
    afx_msg LRESULT OnPaneEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShellClose(WPARAM wParam, LPARAM lParam);
    // A test's probe command (ShellProbe.h) while the probe is on; the rest as the framework's.
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()

private:
    // The player list, the advert pane and the chat in the left column, the table in the rest.
    CSkinSplitterWnd m_wndSplitter;
    CSkinSplitterWnd m_wndLeft;
    CShellTableView* m_pTable { nullptr };
    CShellChatView* m_pChat { nullptr };
    CShellPlayerView* m_pPlayers { nullptr };
    CAdvertView* m_pAdvert { nullptr };
};
