#include "framework/GamePlayerView.h"

#include "framework/BodyReader.h"
#include "framework/BodyWriter.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GameSounds.h"
#include "framework/IconMenu.h"
#include "framework/GameHelpers.h"
#include "platform/base/Profile.h"

#include <cstring>

using vinq::framework::BodyReader;
using vinq::framework::BodyWriter;
using vinq::framework::FieldText;

namespace {

constexpr LPCSTR kName = "用户名";
constexpr LPCSTR kSilver = "银子";
constexpr LPCSTR kLevel = "级别";
constexpr LPCSTR kScore = "积分";
constexpr LPCSTR kWatching = "旁观对象";

constexpr int kCallSound = 29013;

bool IsChair(int nChair) { return nChair >= 0 && nChair < MAX_SEATS; }

// 211030: the count, then entries of 52 bytes from offset 20, each beginning with a user id.
constexpr int kScoresEntriesAt = 20;
constexpr int kScoresEntrySize = 52;
// The hand result: the seat count at 8, then per seat its level, level name, scores and silver.
constexpr int kResultCountAt = 8;
constexpr int kResultScoreAt = 160;
constexpr int kResultSilverAt = 192;
constexpr int kResultScoreGainAt = 288;
constexpr int kResultSilverGainAt = 320;
constexpr int kResultLevelAt = 384;
constexpr int kResultLevelNameAt = 416;
constexpr int kLevelNameSize = 16;

} // namespace

IMPLEMENT_DYNAMIC(CGamePlayerView, CGameFormView)

BEGIN_MESSAGE_MAP(CGamePlayerView, CGameFormView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_PLAYER_LIST, OnCustomDraw)
    ON_NOTIFY(NM_CLICK, IDC_PLAYER_LIST, OnClick)
    ON_NOTIFY(NM_DBLCLK, IDC_PLAYER_LIST, OnDblClick)
    ON_COMMAND(ID_PLAYER_GREET, OnGreet)
    ON_COMMAND(ID_PLAYER_DETAILS, OnDetails)
    ON_COMMAND(ID_PLAYER_CALL, OnCallPlayer)
END_MESSAGE_MAP()

int CGamePlayerView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGameFormView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateList())
        return -1;
    CreateFonts();
    return 0;
}

void CGamePlayerView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    CGameApp* app = GetApp();
    if (!app)
        return;
    CString path = app->GetUserDataPath();
    m_crFriend = static_cast<COLORREF>(GetPrivateProfileInt("PLAYER", "FriendColor", 0x808040, path));
    m_crKnown = static_cast<COLORREF>(GetPrivateProfileInt("PLAYER", "KnowColor", 0xA3835C, path));
    m_crUnwelcome = static_cast<COLORREF>(GetPrivateProfileInt("PLAYER", "UnwelcomeColor", 0x303030, path));
}

BOOL CGamePlayerView::CreateList()
{
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), this, IDC_PLAYER_LIST))
        return FALSE;
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    if (CGameApp* app = GetApp())
        m_list.SetImageList(app->IsSmallScreen() ? app->GetSmallPortraitList() : app->GetPortraitList(), LVSIL_SMALL);
    if (m_normalFont.GetSafeHandle())
        m_list.SetFont(&m_normalFont);
    return TRUE;
}

void CGamePlayerView::CreateFonts()
{
    LOGFONT logFont {};
    ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    m_normalFont.DeleteObject();
    m_normalFont.CreateFontIndirect(&logFont);
    logFont.lfWeight = FW_BOLD;
    m_boldFont.DeleteObject();
    m_boldFont.CreateFontIndirect(&logFont);
    if (m_list.GetSafeHwnd())
        m_list.SetFont(&m_normalFont);
}

void CGamePlayerView::SetColumns()
{
    m_bRelationColours = 0;
    CGameApp* app = GetApp();
    m_list.SetColumnText(app && app->IsSilverRoom() ? kColumnsSilverRoom : kColumnsOtherRoom);
    m_list.RebuildColumns();
}

void CGamePlayerView::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(0, 0, cx, cy);
}

LRESULT CGamePlayerView::OnEnterGame(WPARAM, LPARAM)
{
    SetColumns();
    m_list.DeleteAllItems();
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    for (int chair = 0; chair < MAX_SEATS; ++chair)
        AddPlayer(app->GetSeat(chair));
    for (int slot = 0; slot < MAX_LOOKERS; ++slot)
        AddPlayer(app->GetLooker(slot));
    return 0;
}

// Rows.

int CGamePlayerView::RowOf(int nUserId) const { return nUserId ? m_list.FindItemByData(static_cast<DWORD>(nUserId)) : -1; }

BOOL CGamePlayerView::SeesOnlyHimself() const
{
    const CGameApp* app = const_cast<CGamePlayerView*>(this)->GetApp();
    return app && app->IsTableHidden() && !app->IsLookOn();
}

void CGamePlayerView::SetCell(int nRow, LPCSTR lpszTitle, LPCSTR lpszText)
{
    int column = m_list.FindColumn(lpszTitle);
    if (nRow >= 0 && column >= 0)
        m_list.SetItemText(nRow, column, lpszText);
}

void CGamePlayerView::SetCell(int nRow, LPCSTR lpszTitle, int nValue) { SetCell(nRow, lpszTitle, IntToString(nValue)); }

CString CGamePlayerView::GetCell(int nRow, LPCSTR lpszTitle) const
{
    int column = m_list.FindColumn(lpszTitle);
    return nRow >= 0 && column >= 0 ? m_list.GetItemText(nRow, column) : CString();
}

void CGamePlayerView::AddLooker(PlayerRecord* pLooker) { AddPlayer(pLooker); }

void CGamePlayerView::AddPlayer(PlayerRecord* pRecord)
{
    CGameApp* app = GetApp();
    if (!app || !pRecord || pRecord->nUserId == 0 || pRecord->szName[0] == '\0')
        return;
    if (SeesOnlyHimself() && pRecord->nUserId != app->GetUserId())
        return;
    int existing = RowOf(pRecord->nUserId);
    if (existing >= 0)
        m_list.DeleteItem(existing);

    BOOL looker = pRecord->bLookOn != 0;
    int count = m_list.GetItemCount();
    int position = count;
    if (!looker) {
        // Before the first looker or the first seat of a higher chair; unknown rows are passed.
        for (int row = 0; row < count; ++row) {
            int userId = static_cast<int>(m_list.GetItemData(row));
            if (app->IsLooker(userId)) {
                position = row;
                break;
            }
            int chair = app->GetPlayerChair(userId);
            if (chair >= 0 && chair > pRecord->nChairNo) {
                position = row;
                break;
            }
        }
    }
    LVITEM item {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = position;
    CString name = FieldText(pRecord->szName);
    item.pszText = const_cast<LPSTR>(name.GetString());
    item.iImage = looker ? I_IMAGENONE : app->GetPortraitIndex(pRecord->nPortraitId);
    item.lParam = pRecord->nUserId;
    int row = m_list.InsertItem(&item);
    if (row < 0)
        return;
    SetCell(row, kLevel, FieldText(pRecord->szLevelName));
    SetCell(row, kScore, pRecord->nScore);
    SetCell(row, kSilver, pRecord->nSilver);
    if (looker && IsChair(pRecord->nChairNo))
        SetCell(row, kWatching, app->GetSeatName(pRecord->nChairNo));
}

void CGamePlayerView::RemovePlayer(PlayerRecord* pRecord)
{
    if (!pRecord)
        return;
    int row = RowOf(pRecord->nUserId);
    if (row >= 0)
        m_list.DeleteItem(row);
}

void CGamePlayerView::RemoveLooker(PlayerRecord* pLooker)
{
    if (!pLooker)
        return;
    int userId = pLooker->nUserId;
    CGameApp* app = GetApp();
    // A looker who sat down keeps the row of his seat.
    BOOL seated = FALSE;
    for (int chair = 0; app && chair < MAX_SEATS; ++chair)
        seated |= app->GetSeatUserId(chair) == userId && userId != 0;
    if (!seated)
        RemovePlayer(pLooker);
    m_lookOnPermissions.RemoveKey(userId);
    std::memset(pLooker, 0, sizeof *pLooker);
}

void CGamePlayerView::ReloadSeats()
{
    m_list.DeleteAllItems();
    CGameApp* app = GetApp();
    for (int chair = 0; app && chair < MAX_SEATS; ++chair)
        AddPlayer(app->GetSeat(chair));
}

void CGamePlayerView::OnTableChanged(const BYTE*, int) { ReloadSeats(); }

int CGamePlayerView::HasRow(int nUserId) const
{
    int value = 0;
    return !m_lookOnPermissions.IsEmpty() && m_lookOnPermissions.Lookup(nUserId, value) ? 1 : 0;
}

// Refreshes.

void CGamePlayerView::UpdateScores(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(0, 4))
        return;
    int count = body.Int(0);
    for (int i = 0; i < count && body.Has(kScoresEntriesAt + i * kScoresEntrySize, kScoresEntrySize); ++i) {
        int userId = body.Int(kScoresEntriesAt + i * kScoresEntrySize);
        if (SeesOnlyHimself() && (i != app->GetChairNo() || userId != app->GetUserId()))
            continue;
        const PlayerRecord* record = app->FindPlayer(userId);
        int row = RowOf(userId);
        if (!record || row < 0)
            continue;
        SetCell(row, kLevel, FieldText(record->szLevelName));
        SetCell(row, kScore, record->nScore);
        SetCell(row, kSilver, record->nSilver);
    }
}

void CGamePlayerView::OnSafeBoxTransfer(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(16, 4) || !IsChair(body.Int(4)))
        return;
    PlayerRecord* seat = app->GetSeat(body.Int(4));
    seat->nSilver = body.Int(16);
    SetCell(RowOf(body.Int(0)), kSilver, seat->nSilver);
}

void CGamePlayerView::OnRecharge(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(112, 4) || !IsChair(body.Int(112)))
        return;
    const PlayerRecord* seat = app->GetSeat(body.Int(112));
    int row = RowOf(seat->nUserId);
    if (seat->nUserId != body.Int(0) || row < 0 || body.Int(4) != 2 || body.Int(12) != app->GetGameId())
        return;
    if (body.Int(8) == 0)
        SetCell(row, kSilver, seat->nSilver);
    else if (body.Int(8) == 1)
        SetCell(row, kScore, seat->nScore);
}

void CGamePlayerView::OnOtherGameResult(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(8, 4) || !IsChair(body.Int(8)))
        return;
    SetCell(RowOf(body.Int(0)), kScore, app->GetSeat(body.Int(8))->nScore);
}

void CGamePlayerView::OnScoreUpdate(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(152, 4) || !IsChair(body.Int(152)))
        return;
    const PlayerRecord* seat = app->GetSeat(body.Int(152));
    int row = RowOf(seat->nUserId);
    if (seat->nUserId != body.Int(0) || row < 0)
        return;
    SetCell(row, kSilver, seat->nSilver);
    SetCell(row, kScore, seat->nScore);
}

void CGamePlayerView::UpdatePlayer(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    BodyReader body(pData, nLength);
    if (!app || !body.Has(kResultCountAt, 4))
        return;
    int count = body.Int(kResultCountAt);
    for (int i = 0; i < count && i < MAX_SEATS && body.Has(kResultLevelNameAt + i * kLevelNameSize, kLevelNameSize); ++i) {
        if (SeesOnlyHimself() && i != app->GetChairNo())
            continue;
        PlayerRecord* seat = app->GetSeat(i);
        seat->nLevel = body.Int(kResultLevelAt + 4 * i);
        GbkCopyField(seat->szLevelName, sizeof seat->szLevelName, body.Text(kResultLevelNameAt + i * kLevelNameSize, kLevelNameSize));
        seat->nScore = body.Int(kResultScoreAt + 4 * i) + body.Int(kResultScoreGainAt + 4 * i);
        seat->nSilver = body.Int(kResultSilverAt + 4 * i) + body.Int(kResultSilverGainAt + 4 * i);
        int row = RowOf(seat->nUserId);
        SetCell(row, kLevel, FieldText(seat->szLevelName));
        SetCell(row, kScore, seat->nScore);
        SetCell(row, kSilver, seat->nSilver);
    }
}

// Drawing and clicks.

void CGamePlayerView::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (stage == CDDS_ITEMPREPAINT) {
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    }
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        *pResult = CDRF_DODEFAULT;
        return;
    }
    CGameApp* app = GetApp();
    int userId = static_cast<int>(draw->nmcd.lItemlParam);
    if (app && userId == app->GetUserId()) {
        ::SelectObject(draw->nmcd.hdc, m_boldFont.GetSafeHandle());
    } else {
        ::SelectObject(draw->nmcd.hdc, m_normalFont.GetSafeHandle());
        if (app && m_bRelationColours) {
            if (app->IsFriend(userId))
                draw->clrText = m_crFriend;
            else if (app->IsKnown(userId))
                draw->clrText = m_crKnown;
            else if (app->IsUnwelcome(userId))
                draw->clrText = m_crUnwelcome;
        }
    }
    *pResult = CDRF_NEWFONT;
}

void CGamePlayerView::SetChatInput(const CString& strText)
{
    CGameFrameWnd* frame = GetGameMainFrame();
    CGameChatView* chat = frame ? frame->GetChatView() : nullptr;
    if (chat && chat->GetSafeHwnd())
        chat->SendMessage(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(strText.GetString()), 0);
}

void CGamePlayerView::PostPlayerInfo(int nUserId)
{
    CGameApp* app = GetApp();
    CGameFrameWnd* frame = GetGameMainFrame();
    if (app && ::IsWindow(app->GetHallWnd()))
        ::PostMessage(app->GetHallWnd(), WM_HALL_PLAYER_INFO, reinterpret_cast<WPARAM>(frame ? frame->GetSafeHwnd() : nullptr),
            nUserId);
}

void CGamePlayerView::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0)
        return;
    int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (row >= 0)
        OnRowClicked(row);
}

void CGamePlayerView::OnRowClicked(int nRow) { SetChatInput(GetCell(nRow, kName) + ","); }

void CGamePlayerView::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0)
        return;
    int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0)
        return;
    m_nCurrentRow = row;
    m_nCurrentUserId = static_cast<int>(m_list.GetItemData(row));
    ShowPlayerInfo(row);
}

void CGamePlayerView::ShowPlayerInfo(int nRow) { PostPlayerInfo(static_cast<int>(m_list.GetItemData(nRow))); }

void CGamePlayerView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    int row = -1;
    if (point.x == -1 && point.y == -1) {
        row = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0)
            return;
        CRect bounds;
        m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        point = bounds.CenterPoint();
        m_list.ClientToScreen(&point);
    } else {
        CRect listRect;
        m_list.GetWindowRect(&listRect);
        if (!listRect.PtInRect(point)) {
            m_list.ClearSelection();
            CGameFormView::OnContextMenu(pWnd, point);
            return;
        }
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        CRect headerRect;
        if (header && header->IsWindowVisible()) {
            header->GetWindowRect(&headerRect);
            if (headerRect.PtInRect(point))
                return;
        }
        CPoint client = point;
        m_list.ScreenToClient(&client);
        row = m_list.HitTest(client);
        if (row < 0)
            return;
        if ((m_list.GetStyle() & LVS_TYPEMASK) != LVS_REPORT && !(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            return;
    }
    m_nCurrentRow = row;
    m_nCurrentUserId = static_cast<int>(m_list.GetItemData(row));
    ShowContextMenu(row, point);
}

void CGamePlayerView::ShowContextMenu(int nRow, CPoint point)
{
    CGameApp* app = GetApp();
    CIconMenu menu;
    if (!app || !menu.LoadMenu(IDR_PLAYER_MENU))
        return;
    auto* popup = static_cast<CIconMenu*>(menu.GetSubMenu(0));
    if (!popup) {
        menu.DestroyMenu();
        return;
    }
    int userId = static_cast<int>(m_list.GetItemData(nRow));
    int portrait = app->GetPortraitIndex(app->GetPortraitId(userId));
    popup->ModifyMenuImage(app->GetPlayerFullName(userId), ID_PLAYER_GREET, portrait >= 0 ? app->GetSmallPortraitList() : nullptr,
        portrait);
    if (app->IsSilverRoom()) {
        popup->RemoveMenu(ID_PLAYER_SILVER, MF_BYCOMMAND);
        popup->InsertMenu(ID_PLAYER_LEVEL, MF_BYCOMMAND | MF_STRING, ID_PLAYER_SILVER, kSilver);
    }
    CString text;
    text.Format("级别：%s", GetCell(nRow, kLevel).GetString());
    popup->SetItemText(ID_PLAYER_LEVEL, text, MF_BYCOMMAND);
    text.Format("积分：%s分", GetCell(nRow, kScore).GetString());
    popup->SetItemText(ID_PLAYER_SCORE, text, MF_BYCOMMAND);
    text.Format("银子：%s两", GetCell(nRow, kSilver).GetString());
    popup->SetItemText(ID_PLAYER_SILVER, text, MF_BYCOMMAND);
    if (userId == app->GetUserId() || app->IsLookOn() || app->IsLooker(userId))
        popup->EnableMenuItem(ID_PLAYER_CALL, MF_BYCOMMAND | MF_GRAYED);
    popup->SetBoldItem(ID_PLAYER_DETAILS);
    OnPrepareMenu(nRow, popup);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

// Menu commands.

void CGamePlayerView::OnGreet()
{
    CGameApp* app = GetApp();
    if (app && RowOf(m_nCurrentUserId) >= 0)
        SetChatInput(app->GetPlayerName(m_nCurrentUserId) + ",");
}

void CGamePlayerView::OnDetails()
{
    if (RowOf(m_nCurrentUserId) >= 0)
        PostPlayerInfo(m_nCurrentUserId);
}

void CGamePlayerView::OnCallPlayer()
{
    CGameApp* app = GetApp();
    if (!app || app->IsTableHidden() || !app->FindPlayer(m_nCurrentUserId))
        return;
    if (CGameConnection* connection = app->GetConnection())
        connection->CallPlayer(m_nCurrentUserId);
    PlayResourceSound(kCallSound);
    // The own chat shows the call as the server's notice would.
    BodyWriter record(40);
    record.Int(0, app->GetUserId());
    record.Int(4, app->GetRoomId());
    record.Int(8, app->GetTableNo());
    record.Int(12, app->GetChairNo());
    record.Int(16, m_nCurrentUserId);
    record.Int(20, app->GetPlayerChair(m_nCurrentUserId));
    CGameFrameWnd* frame = GetGameMainFrame();
    if (CGameChatView* chat = frame ? frame->GetChatView() : nullptr)
        chat->OnCallPlayer(record.Data(), record.Length());
}
