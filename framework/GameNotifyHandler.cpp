#include "framework/GameNotifyHandler.h"

#include "framework/BodyReader.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameDrawing.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "platform/mfc/WinThread.h"

#include <algorithm>
#include <cstring>

using vinq::framework::BodyReader;
using vinq::framework::NotifyPanes;
using vinq::framework::TellPanes;

vinq::framework::NotifyPanes::NotifyPanes()
{
    if (CGameFrameWnd* frame = GetGameMainFrame()) {
        chat = frame->GetChatView();
        player = frame->GetPlayerView();
        table = frame->GetTableView();
    }
}

void vinq::framework::TellPanes(const BYTE* pData, int nLength, BodyHook<CGameTableView> table,
    BodyHook<CGamePlayerView> player, BodyHook<CGameChatView> chat)
{
    NotifyPanes panes;
    if (panes.table && table)
        (panes.table->*table)(pData, nLength);
    if (panes.player && player)
        (panes.player->*player)(pData, nLength);
    if (panes.chat && chat)
        (panes.chat->*chat)(pData, nLength);
}

namespace {

constexpr int kCallSound = 29012;
constexpr int kClosingCountdown = 30;
constexpr int kLongCountdown = 60;
constexpr int kMaxOpenPeriods = 8;
constexpr int kScoreEntry = 52;
constexpr int kScoreEntries = 20;
constexpr int kRandomBriefs = 64;
constexpr int kMovedBriefs = 68;
constexpr int kBriefSize = static_cast<int>(sizeof(PlayerBrief));

// The application whose UI thread runs the handler: the thread's own object, as the main
// frame is the thread's main window.
CGameApp* ThreadApp()
{
    CWinThread* thread = AfxGetThread();
    return thread && thread->IsKindOf(RUNTIME_CLASS(CGameApp)) ? static_cast<CGameApp*>(thread) : nullptr;
}

bool IsChair(int nChair) { return nChair >= 0 && nChair < MAX_SEATS; }

CWnd* ThreadMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

// The record of a user; an empty record (user id 0) is nobody's.
PlayerRecord* FindKnownPlayer(CGameApp& app, int nUserId) { return nUserId != 0 ? app.FindPlayer(nUserId) : nullptr; }

PlayerRecord* FindLooker(CGameApp& app, int nUserId)
{
    if (nUserId == 0)
        return nullptr;
    for (int slot = 0; slot < MAX_LOOKERS; ++slot) {
        if (app.GetLooker(slot)->nUserId == nUserId)
            return app.GetLooker(slot);
    }
    return nullptr;
}

// Closing it, by any button or by its countdown, closes the client.
void ShowClosingBox(LPCSTR lpszText, int nCountdown, int nExtraHeight = 0)
{
    GameMessageBoxModeless(lpszText, "确定", "取消", nCountdown, GAME_MSG_STYLE_INFO, nExtraHeight);
}

// The boxes the server's limits raise need a main window to close.
void ShowLimitBox(LPCSTR lpszText, int nCountdown, int nExtraHeight = 0)
{
    if (ThreadMainWnd())
        ShowClosingBox(lpszText, nCountdown, nExtraHeight);
}

// A limit box about the player whose user id is at +0.
int ShowPlayerLimitBox(const BYTE* pData, int nLength, LPCSTR lpszFormat)
{
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || !body.Has(0, 4))
        return 0;
    CString text;
    text.Format(lpszFormat, static_cast<LPCSTR>(app->GetPlayerName(body.Int(0))));
    ShowLimitBox(text, kClosingCountdown);
    return 0;
}

} // namespace

CGameFrameWnd* CGameNotifyHandler::GetMainFrame() const { return GetGameMainFrame(); }

int CGameNotifyHandler::DispatchNotification(int nCode, const BYTE* pData, int nLength)
{
    switch (nCode) {
    case 60031: return OnSystemMessage(pData, nLength);
    case 201200: return OnCallPlayer(pData, nLength);
    case 201210: return OnChatText(pData, nLength);
    case 211000: return OnGameEndByLeaver(pData, nLength);
    case 211010: return OnPlayerLeft(pData, nLength);
    case 211011: return OnPlayerSeated(pData, nLength);
    case 211020: return OnLookerLeft(pData, nLength);
    case 211025: return OnHallForward(pData, nLength);
    case 211028: return OnRandomTable(pData, nLength);
    case 211030: return OnScoresUpdate(pData, nLength);
    case 211110: return OnSilverShort(pData, nLength);
    case 211130: return OnScoreShort(pData, nLength);
    case 211132: return OnScoreOverLimit(pData, nLength);
    case 211134: return OnPlayerRoundLimit(pData, nLength);
    case 211136: return OnTableRoundLimit(pData, nLength);
    case 211137: return OnOutsideOpenHours(pData, nLength);
    case 211138: return OnServerText(pData, nLength);
    case 211200: return OnChatNotify(pData, nLength);
    case 211410: return OnGameResult(pData, nLength);
    case 211420: return OnSafeBoxTransfer(pData, nLength);
    case 211430: return OnNewClothes(pData, nLength);
    case 211440: return OnMemberChanged(pData, nLength);
    case 211700: return OnMovedToTable(pData, nLength);
    case 211900: return OnAmuletUsed(pData, nLength);
    case 211910: return OnNamesUpdate(pData, nLength);
    case 211920: return OnTableNotice(pData, nLength);
    case 214100: return OnLotteryStatus(pData, nLength);
    case 214101: return OnLotteryStatus2(pData, nLength);
    case 214102: return OnLotteryDraw(pData, nLength);
    case 214103: return OnLotteryBroadcast(pData, nLength);
    case 230000: return OnRecharge(pData, nLength);
    case 230001: return OnScoreChange(pData, nLength);
    case 230002: return OnRemoteResult(pData, nLength);
    default: return 0;
    }
}

int CGameNotifyHandler::OnScoresUpdate(const BYTE* pData, int nLength)
{
    // 0 count n, then n entries of 52 bytes from 20: 0 user id, 8 score, 12 silver, 16 level,
    // 20 level name. The count is bounded by the entries the body holds.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || !body.Has(0, 4))
        return 0;
    int held = body.Length() > kScoreEntries ? (body.Length() - kScoreEntries) / kScoreEntry : 0;
    int n = std::clamp(body.Int(0), 0, held);
    for (int i = 0; i < n; ++i) {
        int entry = kScoreEntries + kScoreEntry * i;
        PlayerRecord* player = FindKnownPlayer(*app, body.Int(entry));
        if (!player)
            continue;
        player->nScore = body.Int(entry + 8);
        player->nSilver = body.Int(entry + 12);
        player->nLevel = body.Int(entry + 16);
        GbkCopyField(player->szLevelName, sizeof player->szLevelName, body.Text(entry + 20, kScoreEntry - 20));
    }
    if (CGamePlayerView* view = NotifyPanes().player)
        view->UpdateScores(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnGameEndByLeaver(const BYTE* /*pData*/, int /*nLength*/)
{
    if (CGameFrameWnd* frame = GetMainFrame())
        frame->SetTableActive(FALSE);
    if (CGameTableView* table = NotifyPanes().table)
        table->OnResetTable();
    if (CGameApp* app = ThreadApp()) {
        app->ShowWaitText(nullptr, FALSE);
        app->CloseConnection();
    }
    return 0;
}

int CGameNotifyHandler::OnChatText(const BYTE* pData, int nLength)
{
    if (CGameChatView* chat = NotifyPanes().chat)
        chat->OnPlayerChat(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnChatNotify(const BYTE* pData, int nLength)
{
    if (CGameChatView* chat = NotifyPanes().chat)
        chat->OnChatNotice(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnCallPlayer(const BYTE* pData, int nLength)
{
    // 0 caller, 16 callee.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || !body.Has(0, 20))
        return 0;
    if (CGameChatView* chat = NotifyPanes().chat)
        chat->OnCallPlayer(pData, nLength);
    if (body.Int(16) == app->GetUserId())
        app->PlayGameSound(kCallSound, 1);
    return 0;
}

int CGameNotifyHandler::OnHallForward(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    CWnd* main = ThreadMainWnd();
    if (!app || !body.Has(0, 4) || !::IsWindow(app->GetHallWnd()))
        return 0;
    HWND frame = main ? main->GetSafeHwnd() : nullptr;
    ::PostMessage(app->GetHallWnd(), WM_HALL_FORWARD, reinterpret_cast<WPARAM>(frame), body.Int(0));
    return 0;
}

int CGameNotifyHandler::OnLookerLeft(const BYTE* pData, int nLength)
{
    // Only a looker's record goes: a seated player who once looked on keeps his seat.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    PlayerRecord* looker = app && body.Has(0, 4) ? FindLooker(*app, body.Int(0)) : nullptr;
    if (!looker)
        return 0;
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnLookerLeave(looker);
    if (panes.player)
        panes.player->RemoveLooker(looker);
    // Without a player pane nobody else frees the slot.
    std::memset(looker, 0, sizeof *looker);
    return 0;
}

int CGameNotifyHandler::OnSilverShort(const BYTE* pData, int nLength)
{
    return ShowPlayerLimitBox(pData, nLength, "%s的银子不够了，这一桌游戏结束。");
}

int CGameNotifyHandler::OnScoreShort(const BYTE* pData, int nLength)
{
    return ShowPlayerLimitBox(pData, nLength, "%s的积分不够了，这一桌游戏结束。");
}

int CGameNotifyHandler::OnScoreOverLimit(const BYTE* pData, int nLength)
{
    return ShowPlayerLimitBox(pData, nLength, "%s的积分超出限制，这一桌游戏结束。");
}

int CGameNotifyHandler::OnPlayerRoundLimit(const BYTE* pData, int nLength)
{
    // 0 user id, 12 game count.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || !body.Has(0, 16))
        return 0;
    CString text;
    text.Format("%s的总局数超出限制(%d局)，这一桌游戏结束。", static_cast<LPCSTR>(app->GetPlayerName(body.Int(0))),
        body.Int(12));
    ShowLimitBox(text, kClosingCountdown);
    return 0;
}

int CGameNotifyHandler::OnTableRoundLimit(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!body.Has(8, 4))
        return 0;
    CString text;
    text.Format("这一桌的局数超出限制(%d局)，游戏结束。", body.Int(8));
    ShowLimitBox(text, kClosingCountdown);
    return 0;
}

int CGameNotifyHandler::OnOutsideOpenHours(const BYTE* pData, int nLength)
{
    // 8 count n (at most 8 read), 28 n starts, 60 n ends, as hhmm numbers.
    BodyReader body(pData, nLength);
    int n = std::clamp(body.Int(8), 0, kMaxOpenPeriods);
    if (!body.Has(8, 4) || (n > 0 && !body.Has(60, 4 * n)))
        return 0;
    CString text = "已超出限定时间，不能继续游戏。";
    if (n > 0)
        text += "下列时间段开放：\r\n\r\n";
    for (int i = 0; i < n; ++i) {
        int start = body.Int(28 + 4 * i), end = body.Int(60 + 4 * i);
        CString line;
        line.Format("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100, end % 100);
        text += line;
    }
    ShowLimitBox(text, kLongCountdown, ScaleByDpiY(n * 12));
    return 0;
}

int CGameNotifyHandler::OnServerText(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!body.Has(8, 1))
        return 0;
    ShowLimitBox(body.Text(8, body.Length() - 8), kLongCountdown);
    return 0;
}

int CGameNotifyHandler::OnGameResult(const BYTE* pData, int nLength)
{
    // 32 "message|page"; without '|' the whole text is the page.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || !body.Has(32, 1))
        return 0;
    app->CloseConnection();
    CString text = body.Text(32, body.Length() - 32);
    CString message, page = text;
    int bar = text.Find('|');
    if (bar >= 0) {
        message = text.Left(bar);
        page = text.Mid(bar + 1);
    }
    GameMessageBoxLink(message, "查看成绩", "退出", page, 1, kLongCountdown, GAME_MSG_STYLE_INFO);
    return 0;
}

int CGameNotifyHandler::OnSafeBoxTransfer(const BYTE* pData, int nLength)
{
    // 4 chair, 8 nonzero when the money moved.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    int chair = body.Int(4);
    if (!app || !body.Has(0, 12) || body.Int(8) == 0 || !IsChair(chair) || app->GetSeatUserId(chair) == 0)
        return 0;
    NotifyPanes panes;
    if (panes.player)
        panes.player->OnSafeBoxTransfer(pData, nLength);
    if (panes.chat)
        panes.chat->OnSafeBoxTransfer(pData, nLength);
    if (panes.table)
        panes.table->OnSafeBoxTransfer(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnMovedToTable(const BYTE* pData, int nLength)
{
    // 8 table, 12 own chair, 16 count n, 68 n briefs: the records change only with the briefs.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || app->IsGamePlaying() || !body.Has(8, 12) || !body.HasRecords(kMovedBriefs, body.Int(16), kBriefSize, MAX_SEATS))
        return 0;
    app->OnTableChanged(pData, nLength);
    app->LoadSeatPortraits();
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnTableChanged(pData, nLength);
    if (panes.table)
        panes.table->OnTableChanged(pData, nLength);
    if (panes.player)
        panes.player->OnTableChanged(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnAmuletUsed(const BYTE* pData, int nLength)
{
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnAmuletUsed(pData, nLength);
    if (panes.table)
        panes.table->OnAmuletUsed(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnNamesUpdate(const BYTE* pData, int nLength)
{
    if (CGameApp* app = ThreadApp())
        app->UpdateSeatNames(pData, nLength);
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnSeatNamesChanged();
    if (panes.table)
        panes.table->OnSeatNamesChanged();
    return 0;
}

int CGameNotifyHandler::OnRecharge(const BYTE* pData, int nLength)
{
    if (CGameApp* app = ThreadApp())
        app->OnRecharge(pData, nLength);
    TellPanes(pData, nLength, nullptr, &CGamePlayerView::OnRecharge, &CGameChatView::OnRecharge);
    return 0;
}

int CGameNotifyHandler::OnScoreChange(const BYTE* pData, int nLength)
{
    CGameApp* app = ThreadApp();
    if (app)
        app->OnScoreUpdate(pData, nLength);
    if (CGamePlayerView* player = NotifyPanes().player)
        player->OnScoreUpdate(pData, nLength);
    if (app)
        app->AfterScoreUpdate(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnRemoteResult(const BYTE* pData, int nLength)
{
    if (CGameApp* app = ThreadApp())
        app->OnOtherGameResult(pData, nLength);
    TellPanes(pData, nLength, nullptr, &CGamePlayerView::OnOtherGameResult, &CGameChatView::OnOtherGameResult);
    return 0;
}

int CGameNotifyHandler::OnTableNotice(const BYTE* pData, int nLength)
{
    if (CGameTableView* table = NotifyPanes().table)
        table->On211920(pData, nLength);
    return 0;
}

int CGameNotifyHandler::OnNewClothes(const BYTE* pData, int nLength)
{
    CGameApp* app = ThreadApp();
    if (app && app->OnNewClothes(pData, nLength))
        TellPanes(pData, nLength, &CGameTableView::OnNewClothes, &CGamePlayerView::OnNewClothes, &CGameChatView::OnNewClothes);
    return 0;
}

int CGameNotifyHandler::OnMemberChanged(const BYTE* pData, int nLength)
{
    CGameApp* app = ThreadApp();
    if (app && app->OnMemberChanged(pData, nLength))
        TellPanes(pData, nLength, &CGameTableView::OnMemberChanged, &CGamePlayerView::OnMemberChanged, &CGameChatView::OnMemberChanged);
    return 0;
}

int CGameNotifyHandler::OnLotteryStatus(const BYTE* pData, int nLength)
{
    TellPanes(pData, nLength, &CGameTableView::OnLotteryStatus, &CGamePlayerView::OnLotteryStatus, &CGameChatView::OnLotteryStatus);
    return 0;
}

int CGameNotifyHandler::OnLotteryStatus2(const BYTE* pData, int nLength)
{
    TellPanes(pData, nLength, &CGameTableView::OnLotteryStatus2, &CGamePlayerView::OnLotteryStatus2, &CGameChatView::OnLotteryStatus2);
    return 0;
}

int CGameNotifyHandler::OnLotteryDraw(const BYTE* pData, int nLength)
{
    TellPanes(pData, nLength, &CGameTableView::OnLotteryDraw, &CGamePlayerView::OnLotteryDraw, &CGameChatView::OnLotteryDraw);
    return 0;
}

int CGameNotifyHandler::OnLotteryBroadcast(const BYTE* pData, int nLength)
{
    TellPanes(pData, nLength, &CGameTableView::OnLotteryBroadcast, &CGamePlayerView::OnLotteryBroadcast, &CGameChatView::OnLotteryBroadcast);
    return 0;
}

int CGameNotifyHandler::OnSystemMessage(const BYTE* pData, int nLength)
{
    TellPanes(pData, nLength, &CGameTableView::OnSystemMessage, &CGamePlayerView::OnSystemMessage, &CGameChatView::OnSystemMessage);
    return 0;
}

int CGameNotifyHandler::OnPlayerSeated(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    PlayerBrief brief;
    if (!app || app->IsGamePlaying() || !body.Read(0, &brief) || !IsChair(brief.nChairNo))
        return 0;
    NotifyPanes panes;
    // A looker who sits down looks on no longer.
    if (PlayerRecord* looker = FindLooker(*app, brief.nUserId)) {
        if (panes.player)
            panes.player->RemoveLooker(looker);
        std::memset(looker, 0, sizeof *looker);
    }
    PlayerRecord* seat = app->GetSeat(brief.nChairNo);
    std::memset(seat, 0, sizeof *seat);
    app->PlayerFromBrief(seat, &brief);
    app->LoadPortrait(seat->nPortraitId);
    if (panes.chat)
        panes.chat->OnPlayerSitDown(seat);
    if (panes.player)
        panes.player->AddPlayer(seat);
    if (panes.table)
        panes.table->OnPlayerSitDown(seat);
    return 0;
}

int CGameNotifyHandler::OnPlayerLeft(const BYTE* pData, int nLength)
{
    // 0 user id, 4 chair, 28 table: only the record that shows that table and chair goes.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    if (!app || app->IsGamePlaying() || !body.Has(0, 32))
        return 0;
    int chair = body.Int(4);
    PlayerRecord* player = FindKnownPlayer(*app, body.Int(0));
    if (!player || player->nTableNo != body.Int(28) || player->nChairNo != chair)
        return 0;
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnPlayerLeaveTable(player);
    if (panes.player)
        panes.player->RemovePlayer(player);
    if (panes.table)
        panes.table->OnPlayerLeave(player);
    if (app->IsLookOn() && app->GetChairNo() == chair && IsChair(chair)) {
        CString text;
        text.Format("%s 已经离开，旁观结束。", static_cast<LPCSTR>(app->GetSeatFullName(chair)));
        ShowClosingBox(text, kClosingCountdown);
    }
    std::memset(player, 0, sizeof *player);
    return 0;
}

int CGameNotifyHandler::OnRandomTable(const BYTE* pData, int nLength)
{
    // 4 table, 8 count n, 64 n briefs, then the game's block.
    BodyReader body(pData, nLength);
    CGameApp* app = ThreadApp();
    int n = body.Int(8);
    if (!app || !body.Has(4, 8) || !body.HasRecords(kRandomBriefs, n, kBriefSize, MAX_SEATS))
        return 0;
    app->OnRandomTableAssigned(pData, nLength);
    app->LoadSeatPortraits();
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnRandomTableAssigned();
    if (panes.player)
        panes.player->ReloadSeats();
    if (panes.table)
        panes.table->OnRandomTableAssigned();
    int extra = kRandomBriefs + n * kBriefSize;
    if (extra < body.Length())
        OnRandomTableExtra(body.At(extra), body.Length() - extra);
    return 0;
}
