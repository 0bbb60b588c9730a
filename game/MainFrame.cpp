/*
 * Builds the main window and routes what concerns more than one pane. Creating the frame leads to
 * OnCreateClient, which makes the splitters and panes and stores a pointer to each; the getters
 * and later handlers work through those pointers and test for null. Commands arrive as WM_COMMAND,
 * from the operations bar among others, and end in the application object or a dialog. Entry into
 * the game and the hall's player records arrive as window messages. Text that travels with a
 * posted message is a heap copy, which belongs to the receiver once the post succeeds.
 */
#include "game/MainFrame.h"

#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "game/AdvertView2.h"
#include "game/CardApp.h"
#include "game/ChatView.h"
#include "game/GameSetDlg.h"
#include "game/OperateView2.h"
#include "game/PlayerInfoDlg.h"
#include "game/PlayerView.h"
#include "game/PropsView.h"
#include "game/TableView.h"
#include "net/DeploymentConfig.h"
#include "platform/base/Gbk.h"
#include "platform/skin/zvSkin.h"

#include <cstring>
#include <memory>

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CGameFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_GAME_RULES, OnRules)
    ON_COMMAND(ID_GAME_SETTINGS, OnSettings)
    ON_COMMAND(ID_GAME_NOTHING, OnNothing)
    ON_COMMAND(ID_GAME_CLOSE, OnCloseGame)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnPaneEnterGame)
    ON_MESSAGE(WM_FRAME_HALL_DATA7, OnHallPlayerInfo)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

// Top, with tool tips and fly-by.
constexpr UINT kDialogBarStyle = CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr UINT kOuterSplitterId = 0xE900;
// The member shop's page on the platform's web site.
constexpr const char* kMemberShopPage = "buyvip.aspx";

} // namespace

CMainFrame::~CMainFrame() = default;

// Defined here because turning a CTableView pointer into its base pointer needs the full class,
// which the header only declares.
CGameTableView* CMainFrame::GetTableView() { return m_pTableView; }

// Null while the replacement pane stands in for the chat, so callers have to test it.
CGameChatView* CMainFrame::GetChatView() { return m_pChatView; }

CGamePlayerView* CMainFrame::GetPlayerView() { return m_pPlayerView; }

// Null when there is no card application; the two getters below follow the same rule.
CCardSkinManager* CMainFrame::GetSkinManager()
{
    CCardApp* app = GetCardApp();
    return app ? app->GetSkinManager() : nullptr;
}

CCardNotifyHandler* CMainFrame::GetNotifyHandler()
{
    CCardApp* app = GetCardApp();
    return app ? app->GetNotifyHandler() : nullptr;
}

CCardConnection* CMainFrame::GetConnection()
{
    CCardApp* app = GetCardApp();
    return app ? app->GetConnection() : nullptr;
}

// Sent, not posted: OnPaneEnterGame has run when this returns, though the messages it posts itself
// may still be waiting.
void CMainFrame::BroadcastEntered() { SendMessage(WM_PANE_ENTER_GAME); }

// Integer arithmetic throughout; the / 2 * 2 rounds down to an even number. A screen 1024 wide
// gives 1024 * 13 / 18 = 739, plus 40 is 779, made even 778, and 794 on a small screen.
int CMainFrame::TableWidthFor(int nScreenWidth, BOOL bSmallScreen)
{
    return (nScreenWidth * 13 / 18 + 40) / 2 * 2 + (bSmallScreen ? 16 : 0);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base creates the window first, since the dialog bar needs it as parent. Returning -1
    // here or below makes the window's creation fail.
    if (CGameFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndDialogBar.Create(this, IDD_GAME_DIALOG_BAR, kDialogBarStyle, IDD_GAME_DIALOG_BAR))
        return -1;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

// The order matters: the outer splitter, the table in its left column, the inner splitter in its
// right one, then the inner rows. The pane pointers are stored only when all of them stand, so a
// failure leaves them null.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, kOuterSplitterId))
        return FALSE;
    CGameApp* app = GetApp();
    const BOOL small = app && app->IsSmallScreen();
    const int tableWidth = TableWidthFor(::GetSystemMetrics(SM_CXSCREEN), small);
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CTableView), CSize(tableWidth, 0), pContext))
        return FALSE;
    // The inner splitter is a child of the outer one and carries the ID of cell (0, 1); that is
    // how the outer splitter finds it as its right pane.
    if (!m_wndPaneSplitter.CreateStatic(&m_wndSplitter, PANE_ROW_COUNT, 1, WS_CHILD | WS_VISIBLE,
            m_wndSplitter.IdFromRowCol(0, 1)))
        return FALSE;
    struct PaneRow {
        CRuntimeClass* pClass;
        int nHeight;
    };
    // The entries must stay in the order of GamePaneRow: the loop uses the index as the row
    // number, and the panes are fetched below by the enum's names.
    const PaneRow rows[PANE_ROW_COUNT] = {
        { RUNTIME_CLASS(COperateView2), PANE_HEIGHT_OPERATE },
        { RUNTIME_CLASS(CAdvertView2), PANE_HEIGHT_ADVERT },
        { RUNTIME_CLASS(CPlayerView), small ? PANE_HEIGHT_PLAYERS_SMALL : PANE_HEIGHT_PLAYERS },
        { RUNTIME_CLASS(CPropsView), PANE_HEIGHT_PROPS },
        { GetChatPaneClass(), 0 },
    };
    for (int row = 0; row < PANE_ROW_COUNT; ++row) {
        // Only the chat row gets a second try; a failure in another row ends the creation of the
        // whole client area.
        if (m_wndPaneSplitter.CreateView(row, 0, rows[row].pClass, CSize(0, rows[row].nHeight), pContext))
            continue;
        // A chat pane that cannot be made gives way to the white one; the chat lines then go
        // nowhere.
        if (row != PANE_ROW_CHAT || !m_wndPaneSplitter.CreateView(row, 0, RUNTIME_CLASS(CChatView2), CSize(0, 0), pContext))
            return FALSE;
        // Remembered because the pane now in this row is a CChatView2, which must not be cast to
        // CChatView below.
        m_bReplacementChat = TRUE;
    }
    m_wndSplitter.SetColumnInfo(0, tableWidth, 0);
    // The bar under the operations bar stays where it is.
    m_wndPaneSplitter.SetLockedBarY(PANE_HEIGHT_OPERATE);
    m_pTableView = static_cast<CTableView*>(m_wndSplitter.GetPane(0, 0));
    m_pOperateView = static_cast<COperateView2*>(m_wndPaneSplitter.GetPane(PANE_ROW_OPERATE, 0));
    // The row was created as CAdvertView2, so the downcast on the next line holds; both pointers
    // name the same pane.
    m_pAdvertView = static_cast<CAdvertView*>(m_wndPaneSplitter.GetPane(PANE_ROW_ADVERT, 0));
    m_pAdvertView2 = static_cast<CAdvertView2*>(m_pAdvertView);
    m_pPlayerView = static_cast<CPlayerView*>(m_wndPaneSplitter.GetPane(PANE_ROW_PLAYERS, 0));
    m_pPropsView = static_cast<CPropsView*>(m_wndPaneSplitter.GetPane(PANE_ROW_PROPS, 0));
    m_pChatView = m_bReplacementChat ? nullptr : static_cast<CChatView*>(m_wndPaneSplitter.GetPane(PANE_ROW_CHAT, 0));
    if (CCardApp* cardApp = GetCardApp())
        m_pTableView->AttachSystem(cardApp->GetTableScene());
    // Has to come after the pointers are stored, as the operations and props panes load their skin
    // through them.
    OnSkinChanged();
    return TRUE;
}

void CMainFrame::OnSkinChanged()
{
    HBITMAP vertical = zvSkinGetBitmapRes("SplitterVerBK");
    HBITMAP horizontal = zvSkinGetBitmapRes("SplitterHorBK");
    // The two splitters have different types; the casts to their common base let one loop serve
    // both.
    for (CSkinSplitterWnd* splitter : { static_cast<CSkinSplitterWnd*>(&m_wndSplitter),
             static_cast<CSkinSplitterWnd*>(&m_wndPaneSplitter) }) {
        splitter->SetDrawMode(2);
        splitter->SetBarBitmaps(vertical, horizontal);
    }
    // Before OnCreateClient has stored the pointers, a skin change reaches only the splitters.
    if (m_pOperateView)
        m_pOperateView->LoadSkin();
    if (m_pPropsView)
        m_pPropsView->LoadSkin();
}

void CMainFrame::OnRules()
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    CWaitCursor wait;
    CString page;
    // The web root is joined on as it stands, so it has to bring its own closing slash.
    page.Format("%srules/%s.html", vinq::net::TheDeploymentConfig().webRoot.c_str(),
        static_cast<LPCSTR>(app->GetAppName()));
    app->OpenUrl(page, FALSE);
}

void CMainFrame::OnSettings()
{
    CCardApp* app = GetCardApp();
    if (!app)
        return;
    // The dialog is constructed from the current settings; leaving it with anything but OK changes
    // nothing here.
    CGameSetDlg dialog(app->GetSettings(), app->GetGameVariant(), this);
    if (dialog.DoModal() != IDOK)
        return;
    // Stored before ApplyGameSettings runs, so that call finds the new values in the application.
    app->SetSettings(dialog.GetSettings());
    if (m_pTableView)
        m_pTableView->Invalidate(FALSE);
    app->ApplyGameSettings();
}

// Takes the same way as closing the window itself, so whatever handles WM_CLOSE also covers this
// command.
void CMainFrame::OnCloseGame() { SendMessage(WM_CLOSE); }

LRESULT CMainFrame::OnPaneEnterGame(WPARAM, LPARAM)
{
    // The chat pointer is null with the replacement pane, hence the test in the loop. The
    // operations and props panes are not in this list.
    CWnd* panes[] = { m_pChatView, m_pPlayerView, m_pTableView, m_pAdvertView };
    for (CWnd* pane : panes) {
        if (pane)
            pane->SendMessage(WM_PANE_ENTER_GAME);
    }
    CGameApp* app = GetApp();
    if (m_pAdvertView && app) {
        // The advert pane gets the message twice: sent above without an address, then posted with
        // one in wParam. Its page address is set before the posted message can arrive.
        m_pAdvertView2->SetPageAddress(app->GetAdvertUrl());
        // The pane frees the copy; a copy that could not be posted is freed here.
        char* address = NewTextCopy(app->GetAdvertUrl());
        if (!m_pAdvertView->PostMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(address)))
            delete[] address;
    }
    if (m_wndDialogBar.m_hWnd)
        m_wndDialogBar.PostMessage(WM_PANE_ENTER_GAME);
    return 0;
}

LRESULT CMainFrame::OnHallPlayerInfo(WPARAM wParam, LPARAM lParam)
{
    // The hall's record is used only whole.
    const auto* data = reinterpret_cast<const BYTE*>(wParam);
    CGameApp* app = GetApp();
    // A missing or short record is dropped. A longer one is accepted, but only its first
    // sizeof(PlayerRecord) bytes are used.
    if (!data || lParam < static_cast<LPARAM>(sizeof(PlayerRecord)) || !app)
        return 0;
    PlayerRecord record;
    // The watched name is written into this copy, so the sender's buffer stays untouched.
    std::memcpy(&record, data, sizeof record);
    // Only a looker at one of the chairs 0 to 3 has someone to watch; the range test also keeps
    // other chair numbers away from GetSeatName.
    if (record.bLookOn && record.nChairNo >= 0 && record.nChairNo < 4) {
        char* watched = reinterpret_cast<char*>(&record) + PLAYER_WATCHED_NAME_OFFSET;
        GbkCopyField(watched, PLAYER_WATCHED_NAME_SIZE, app->GetSeatName(record.nChairNo));
    }
    // Created for the first record and reused afterwards, since closing the dialog by its link or
    // Esc only hides it.
    if (!m_pPlayerInfoDlg) {
        auto dialog = std::make_unique<CPlayerInfoDlg>();
        if (!dialog->Create(IDD_PLAYER_INFO, this))
            return 0;
        m_pPlayerInfoDlg = dialog.release();
    }
    // The fields are filled before the window is shown, so it does not appear with the previous
    // player's data. Invalidate and UpdateWindow repaint the portrait at once if it is already
    // visible.
    m_pPlayerInfoDlg->ShowPlayer(&record);
    m_pPlayerInfoDlg->Invalidate();
    m_pPlayerInfoDlg->UpdateWindow();
    m_pPlayerInfoDlg->ShowWindow(SW_SHOW);
    return 0;
}

CRuntimeClass* CMainFrame::GetChatPaneClass() { return RUNTIME_CLASS(CChatView); }

void CMainFrame::ToggleMemberShop()
{
    // The window handle is the only record of whether the shop is open; the dialog object itself
    // is a member and can be created again.
    if (m_dlgMemberShop.GetSafeHwnd()) {
        m_dlgMemberShop.DestroyWindow();
        return;
    }
    CGameApp* app = GetApp();
    if (!app || !m_dlgMemberShop.Create(IDD_INNER_WEB, this))
        return;
    m_dlgMemberShop.ShowAndRedraw();
    CString page(vinq::net::TheDeploymentConfig().webRoot.c_str());
    // Joined without a separator, as in OnRules.
    page += kMemberShopPage;
    // The dialog frees the copy; a copy that could not be posted is freed here.
    char* address = NewTextCopy(app->MakeSignedUrl(page, TRUE));
    if (!m_dlgMemberShop.PostMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(address)))
        delete[] address;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // Only the height is limited here. The base handler runs afterwards, so whatever it writes to
    // the structure has the last word.
    lpMMI->ptMinTrackSize.y = MAIN_FRAME_MIN_HEIGHT;
    CGameFrameWnd::OnGetMinMaxInfo(lpMMI);
}
