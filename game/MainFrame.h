// CMainFrame: the game's main window. On the framework's frame it lays out the table on the
// left and a column of five panes on the right (operations bar, advert pane, player list,
// props bar, chat), docks the empty dialog bar 141 at the top, runs the game's commands
// (rules page, settings, close) and passes the entry into the game on to every pane. UI
// thread only.
#pragma once

#include "framework/GameFrameWnd.h"
#include "game/InnerWebDlg.h"
#include "game/LockSplitterWnd.h"
#include "platform/mfc/DialogBar.h"

class CAdvertView;
class CAdvertView2;
class CCardConnection;
class CCardNotifyHandler;
class CCardSkinManager;
class CChatView;
class COperateView2;
class CPlayerInfoDlg;
class CPlayerView;
class CPropsView;
class CTableView;

#define IDD_GAME_DIALOG_BAR 141

// The right column's rows and their heights; the chat pane takes the rest.
enum GamePaneRow { PANE_ROW_OPERATE, PANE_ROW_ADVERT, PANE_ROW_PLAYERS, PANE_ROW_PROPS, PANE_ROW_CHAT, PANE_ROW_COUNT };
inline constexpr int PANE_HEIGHT_OPERATE = 50;
inline constexpr int PANE_HEIGHT_ADVERT = 160;
inline constexpr int PANE_HEIGHT_PLAYERS = 200;
inline constexpr int PANE_HEIGHT_PLAYERS_SMALL = 120;
inline constexpr int PANE_HEIGHT_PROPS = 60;
// The frame is never lower than this.
inline constexpr int MAIN_FRAME_MIN_HEIGHT = 500;

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;
    ~CMainFrame() override;

    CWnd* GetMenuOwner() override { return &m_wndDialogBar; }
    CGameTableView* GetTableView() override;
    CGameChatView* GetChatView() override;
    CGamePlayerView* GetPlayerView() override;
    // The skin's bar bitmaps on both splitters.
    void OnSkinChanged() override;
    virtual CCardSkinManager* GetSkinManager();
    virtual CCardNotifyHandler* GetNotifyHandler();
    virtual CCardConnection* GetConnection();
    // Every pane hears that the game was entered.
    virtual void BroadcastEntered();
    // The member shop in the inner web dialog, or closed when it is open.
    void ToggleMemberShop();
    CInnerWebDlg& GetMemberShop() { return m_dlgMemberShop; }
    // Null until the hall first sent a player's details.
    CPlayerInfoDlg* GetPlayerInfoDlg() const { return m_pPlayerInfoDlg; }
    // The white pane stands in the chat's place.
    BOOL UsesReplacementChat() const { return m_bReplacementChat; }

    CTableView* GetCardTableView() const { return m_pTableView; }
    CAdvertView* GetAdvertView() const { return m_pAdvertView; }
    // The same pane, for its score list and page address.
    CAdvertView2* GetScoreView() const { return m_pAdvertView2; }
    COperateView2* GetOperateView() const { return m_pOperateView; }
    CPropsView* GetPropsView() const { return m_pPropsView; }
    CDialogBar& GetDialogBar() { return m_wndDialogBar; }
    CSkinSplitterWnd& GetOuterSplitter() { return m_wndSplitter; }
    CPaneSplitterWnd& GetPaneSplitter() { return m_wndPaneSplitter; }

    // The table's width on a screen of that width: about 13/18 of it, even, 16 more on a small
    // screen.
    static int TableWidthFor(int nScreenWidth, BOOL bSmallScreen);

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The chat row's pane; CChatView2 takes its place when it cannot be made.
    virtual CRuntimeClass* GetChatPaneClass();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnRules();
    afx_msg void OnSettings();
    afx_msg void OnNothing() { }
    afx_msg void OnCloseGame();
    afx_msg LRESULT OnPaneEnterGame(WPARAM wParam, LPARAM lParam);
    // wParam the hall's player record, lParam its length: the player's details.
    afx_msg LRESULT OnHallPlayerInfo(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    DECLARE_MESSAGE_MAP()

private:
    CInnerWebDlg m_dlgMemberShop;
    // Deletes itself with its window.
    CPlayerInfoDlg* m_pPlayerInfoDlg { nullptr };
    CAdvertView* m_pAdvertView { nullptr };
    CTableView* m_pTableView { nullptr };
    CAdvertView2* m_pAdvertView2 { nullptr };
    CPlayerView* m_pPlayerView { nullptr };
    CChatView* m_pChatView { nullptr };
    COperateView2* m_pOperateView { nullptr };
    CDialogBar m_wndDialogBar;
    CSkinSplitterWnd m_wndSplitter;
    CPaneSplitterWnd m_wndPaneSplitter;
    CPropsView* m_pPropsView { nullptr };
    BOOL m_bReplacementChat { FALSE };
};
