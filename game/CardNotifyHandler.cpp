/*
 * Turns messages pushed by the server into changes of the client's records, table data and views.
 * DispatchNotification picks a handler by code. The handler reads fields from the body at fixed
 * offsets, returns early when something it needs is absent, stores what it read and then tells the
 * table scene and the framework panes. The store comes before the telling, so a view that reads
 * the records back meets the new values. The application, scene and panes are looked up afresh for
 * each message and tested for null, so a message may arrive before they exist or after they are
 * gone.
 */
#include "game/CardNotifyHandler.h"

#include "framework/AdvertView.h"
#include "framework/BodyReader.h"
#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/LookOnRequestDlg.h"
#include "game/AdvertView2.h"
#include "game/ChatView.h"
#include "game/CardApp.h"
#include "game/Chairs.h"
#include "game/PropsView.h"
#include "net/Crc32.h"
#include "net/NetLog.h"
#include "platform/base/Gbk.h"
#include "platform/mfc/WinThread.h"

#include <cstddef>
#include <cstring>
#include <memory>

using vinq::framework::BodyReader;
using vinq::framework::NotifyPanes;

namespace {

// An int, like the message lengths it is checked against, instead of the unsigned result of
// sizeof.
constexpr int kHandResultSize = static_cast<int>(sizeof(HandResult));
constexpr int kAdvertAddressOffset = 32;
constexpr int kAdvertAddressMax = 255;
// The name starts at byte 20 of the score reply, so its 16 bytes end exactly where the level
// begins, at 36.
constexpr int kLevelNameField = 16;
// The colour of the table's system lines in the chat.
constexpr int kSystemLineColour = 2906200;
constexpr int kLeaverBoxSeconds = 10;
constexpr int kLookOnEndSeconds = 30;
constexpr int kRemovedBoxSeconds = 10;
// Above this level a forced exit also pays the two opponents.
constexpr int kCompensationLevel = 5;

// The values at byte 32 of the player-left message that have a text of their own. Any other value,
// 0 included, yields neither a chat line nor a removal box.
enum RemovalReason { REMOVED_NOT_READY = 1, REMOVED_IDLE_AFTER_ENTERING = 2 };

// The application of the UI thread that runs the handler, when it is the game's.
CCardApp* ThreadCardApp() { return dynamic_cast<CCardApp*>(AfxGetThread()); }

// Null when no MFC thread object belongs to the running thread or it has no main window yet, so
// callers test the result or pass it to FindPane, which does.
CWnd* ThreadMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

// Guards indexing of the seat records by the array's bound, MAX_SEATS. Handlers that need a chair
// of the game itself test with vinq::game::IsChair instead.
bool IsSeatChair(int nChair) { return nChair >= 0 && nChair < MAX_SEATS; }

// One line per start or result record stored, with its CRC-32, which a run's checks hold
// against the server's.
void LogStored(const char* what, const BYTE* record, size_t length)
{
    // The CRC covers just the length given, which the callers set to the record's size, so extra
    // bytes at the end of a longer body do not change it.
    NetLogPrint("%s record stored, %zu bytes, crc %08X", what, length, vinq::net::Crc32Of(record, length));
}

// The frame's game chat pane; null with the white pane in its place.
CChatView* ThreadChatView()
{
    // Both casts are checked at run time: another kind of main window or another kind of chat pane
    // gives null, not a wrong pointer.
    auto* frame = dynamic_cast<CGameFrameWnd*>(ThreadMainWnd());
    return frame ? dynamic_cast<CChatView*>(frame->GetChatView()) : nullptr;
}

// The frame's pane of that class, wherever the layout put it.
CWnd* FindPane(CWnd* frame, CRuntimeClass* pClass)
{
    // Without this guard a null handle would make EnumChildWindows walk the top-level windows of
    // the desktop instead of the frame's children.
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    // Carries the class sought and the result through the callback's LPARAM, since a lambda used
    // as a Windows callback can capture nothing. The enumeration finishes before the call returns,
    // so a struct on the stack lives long enough.
    struct Search {
        CRuntimeClass* pClass;
        CWnd* found;
    } search { pClass, nullptr };
    ::EnumChildWindows(
        frame->GetSafeHwnd(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            auto* search = reinterpret_cast<Search*>(lParam);
            // FromHandlePermanent gives null for a window that has no lasting CWnd in this thread,
            // and such windows are passed over. IsKindOf also accepts derived classes, which is
            // how a search for CAdvertView can return a CAdvertView2.
            CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
            if (wnd && wnd->IsKindOf(search->pClass)) {
                search->found = wnd;
                // FALSE ends the enumeration, so the first match wins.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ShowModelessBox(LPCSTR lpszText, int nSeconds)
{
    GameMessageBoxModeless(lpszText, "确定", "取消", nSeconds, GAME_MSG_STYLE_INFO);
}

// Takes score, level and level name from a 220611 body; the caller must have checked 40 bytes. The
// user id is a parameter because a hidden table uses the own id and not the one in the message.
void StoreScore(CGamePlayerView& view, PlayerRecord& seat, int nUserId, const BodyReader& body)
{
    StoreSeatScore(view, seat, nUserId, body.Int(16), body.Int(36), body.Text(20, kLevelNameField));
}

} // namespace

// The record is written first and stays updated even if the user has no row in the list. The row
// is searched by the user id kept as item data, so its place after sorting does not matter.
void StoreSeatScore(CGamePlayerView& view, PlayerRecord& seat, int nUserId, int nScore, int nLevel, LPCSTR lpszLevelName)
{
    seat.nScore = nScore;
    seat.nLevel = nLevel;
    GbkCopyField(seat.szLevelName, sizeof seat.szLevelName, lpszLevelName);
    CSortListCtrl& list = view.GetList();
    const int row = list.FindItemByData(static_cast<DWORD>(nUserId));
    if (row < 0)
        return;
    // Columns are found by their titles, and each is filled independently: a missing one gives a
    // negative index and is skipped. The level cell takes the text from the record, so it shows
    // the same cut name.
    const int levelColumn = list.FindColumn("级别");
    const int scoreColumn = list.FindColumn("积分");
    if (levelColumn >= 0)
        list.SetItemText(row, levelColumn, seat.szLevelName);
    if (scoreColumn >= 0) {
        CString score;
        score.Format("%d", seat.nScore);
        list.SetItemText(row, scoreColumn, score);
    }
}

// Codes without a case go to the base class, and from there the framework's own codes come back to
// the overrides in this class, such as OnPlayerLeft. A new game code therefore needs a case here,
// while a replaced framework handler needs just the override.
int CCardNotifyHandler::DispatchNotification(int nCode, const BYTE* pData, int nLength)
{
    switch (nCode) {
    case 201160: return OnPlayerStarted(pData, nLength);
    case 211040: return On211040(pData, nLength);
    case 211080: return OnHandResult(pData, nLength);
    // Consumed without effect: returning here keeps the code from the framework's dispatcher.
    case 211090: return 0;
    case 211300: return On211300(pData, nLength);
    case 211400: return On211400(pData, nLength);
    case 211920: return OnQrCode(pData, nLength);
    case 220603: return OnMemberNotice(pData, nLength);
    case 220604: return OnTableInfo(pData, nLength);
    case 220611: return OnScoreReply(pData, nLength);
    case 220612: return OnPropsBuyResult(pData, nLength);
    case 229500: return OnTableNotify(pData, nLength);
    case 229550: return OnLookRequest(pData, nLength);
    case 229570: return OnLookPermission(pData, nLength);
    case 229580: return OnShowCards(pData, nLength);
    case 19840344: return On19840344(pData, nLength);
    default: return CGameNotifyHandler::DispatchNotification(nCode, pData, nLength);
    }
}

// Runs the framework's end of the game, shows who left, then asks the client to close. The text
// has three forms: a plain leave names no cost, a forced exit up to kCompensationLevel names the
// deduction, and above that level the two neighbours' compensation is added.
int CCardNotifyHandler::OnGameEndByLeaver(const BYTE* pData, int nLength)
{
    // 4 chair of the leaver, 8 forced-exit flag, 20 the leaver's score change.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    const int chair = body.Int(4);
    if (!app || !body.Has(0, 24) || !vinq::game::IsChair(chair))
        return 0;
    CGameNotifyHandler::OnGameEndByLeaver(pData, nLength);
    if (CWnd* main = ThreadMainWnd())
        main->SetForegroundWindow();
    // The leaver's change is negative for a loss and is negated for display. With -40 the box says
    // 40 deducted and, at a higher level, 40 / 2 = 20 for each neighbour; the integer division
    // drops a half, so -25 gives 12.
    const int change = body.Int(20);
    CString text;
    if (!body.Int(8)) {
        text.Format("%s 已经离开，游戏结束。", static_cast<LPCSTR>(app->GetSeatFullName(chair)));
    } else if (app->GetTableData().GetCurrentLevel() <= kCompensationLevel) {
        text.Format("%s 已经强行退出，游戏结束。(扣除%d分)", static_cast<LPCSTR>(app->GetSeatFullName(chair)), -change);
    } else {
        text.Format("%s 已经强行退出，游戏结束。(扣除%d分)\r\n%s 获得赔偿%d分\r\n%s 获得赔偿%d分。",
            static_cast<LPCSTR>(app->GetSeatFullName(chair)), -change,
            static_cast<LPCSTR>(app->GetSeatFullName(PrevChair(chair))), change / -2,
            static_cast<LPCSTR>(app->GetSeatFullName(NextChair(chair))), change / -2);
    }
    app->ShowGameMessage(text, kLeaverBoxSeconds, GAME_MSG_STYLE_INFO);
    // Posted and not sent, so this handler returns to its caller before the window starts to
    // close.
    if (CWnd* main = ThreadMainWnd())
        main->PostMessage(WM_CLOSE, 0, 0);
    return 0;
}

// The framework's part runs even when there is no table scene; the scene then gets the same
// unparsed body.
int CCardNotifyHandler::OnChatNotify(const BYTE* pData, int nLength)
{
    CGameNotifyHandler::OnChatNotify(pData, nLength);
    if (TableScene* scene = TableSceneOf(ThreadCardApp()))
        scene->OnChatMessage(pData, nLength);
    return 0;
}

// Changes one bit of the seat's flags and leaves the others as they were. The record is updated
// before the panes and the scene are told, so a redraw that reads it finds the new membership.
int CCardNotifyHandler::OnMemberChanged(const BYTE* pData, int nLength)
{
    // 0 user id, 4 chair (a seat, 0 to 7), 8 member flag.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    const int chair = body.Int(4);
    if (!app || !body.Has(0, 12) || !IsSeatChair(chair))
        return 0;
    PlayerRecord* seat = app->GetSeat(chair);
    if (body.Int(8))
        seat->nFlags |= PLAYER_FLAG_MEMBER;
    else
        seat->nFlags &= ~PLAYER_FLAG_MEMBER;
    vinq::framework::TellPanes(pData, nLength, &CGameTableView::OnMemberChanged, &CGamePlayerView::OnMemberChanged,
        &CGameChatView::OnMemberChanged);
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->OnSeatMemberChanged(chair);
    return 0;
}

// Dropped while a game is playing and when the user id matches no record. The panes, the pronoun
// and the table view all work from the player's record, so emptying it has to remain the last
// step.
int CCardNotifyHandler::OnPlayerLeft(const BYTE* pData, int nLength)
{
    // 0 user id, 4 chair, 32 the reason the server removed the player (0 when he left).
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    const int chair = body.Int(4);
    const int userId = body.Int(0);
    if (!app || !body.Has(0, 36) || !vinq::game::IsChair(chair) || app->IsGamePlaying())
        return 0;
    // Id 0 is not looked up: vacated records are filled with zeros below, so it does not stand for
    // a player.
    PlayerRecord* player = userId != 0 ? app->FindPlayer(userId) : nullptr;
    if (!player)
        return 0;
    NotifyPanes panes;
    if (panes.chat)
        panes.chat->OnPlayerLeaveTable(player);
    if (panes.player)
        panes.player->RemovePlayer(player);
    const CString fullName = app->GetSeatFullName(chair);
    const bool ownChair = chair == app->GetChairNo();
    if (app->IsLookOn() && ownChair) {
        CString text;
        text.Format("%s 已经离开，旁观结束。", static_cast<LPCSTR>(fullName));
        ShowModelessBox(text, kLookOnEndSeconds);
    }
    const int reason = body.Int(32);
    // Another chair's removal becomes a chat line, the own removal a box. With own chair 0, a
    // message for chair 2 with reason 1 adds the not-ready line; with reason 0 the line stays
    // empty and nothing is added. The own box also requires a random-table room where changing
    // tables is allowed.
    if (!ownChair) {
        LPCSTR pronoun = player->bFemale == 1 ? "她" : "他";
        CString line;
        if (reason == REMOVED_NOT_READY)
            line.Format(" <c=%d>由于其他玩家都已经准备，玩家%s在10秒内未开始游戏，系统已经将%s请离本桌。\n", kSystemLineColour,
                static_cast<LPCSTR>(fullName), pronoun);
        else if (reason == REMOVED_IDLE_AFTER_ENTERING)
            line.Format(" <c=%d>由于玩家%s进入游戏之后在20秒内未开始游戏，系统已经将%s请离本桌。\n", kSystemLineColour,
                static_cast<LPCSTR>(fullName), pronoun);
        if (!line.IsEmpty())
            AppendChatLine(line);
    } else if (!app->IsLookOn() && app->IsRandomTableRoom() && app->IsTableChangeAllowed()) {
        // A looker's own chair is the one he watches: the removal is not his.
        if (reason == REMOVED_NOT_READY)
            ShowModelessBox("由于其他玩家都已经准备，您在10秒内未开始游戏，系统已经将您请离本桌。", kRemovedBoxSeconds);
        else if (reason == REMOVED_IDLE_AFTER_ENTERING)
            ShowModelessBox("由于您进入游戏后超过20秒未开始游戏，系统已经将您请离本桌。", kRemovedBoxSeconds);
    }
    if (panes.table)
        panes.table->OnPlayerLeave(player);
    // Clears the record in place, so pointers to the seat stay valid but describe nobody. This
    // requires PlayerRecord to stay plain data.
    std::memset(player, 0, sizeof *player);
    return 0;
}

// Works because the extra part begins with the same StartInfo layout as a 211040 body, at offset
// 0.
int CCardNotifyHandler::OnRandomTableExtra(const BYTE* pData, int nLength)
{
    return On211040(pData, nLength);
}

// The chat pane and the scene are served separately, so a missing chat pane does not cost the seat
// its ready mark.
int CCardNotifyHandler::OnPlayerStarted(const BYTE* pData, int nLength)
{
    // 0 user id, 12 chair.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    const int chair = body.Int(12);
    if (!app || !body.Has(0, 16) || !vinq::game::IsChair(chair))
        return 0;
    if (CChatView* chat = ThreadChatView())
        chat->ShowPlayerStarted(pData, nLength);
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->SetReady(chair);
    return 0;
}

// A body too short for StartInfo is dropped before anything changes. The start data is in place
// when the scene's OnHandStart runs. OnHandResult is the counterpart that stops the clock started
// here.
int CCardNotifyHandler::On211040(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    StartInfo info;
    if (!app || !body.Read(0, &info))
        return 0;
    app->GetTableData().SetStartData(&info);
    LogStored("start", pData, sizeof info);
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->OnHandStart();
    NotifyPanes panes;
    if (panes.table)
        panes.table->StartClock();
    return 0;
}

int CCardNotifyHandler::OnTableNotify(const BYTE* pData, int nLength)
{
    CCardApp* app = ThreadCardApp();
    if (auto* scene = app ? dynamic_cast<TableScene*>(app->GetTableScene()) : nullptr)
        scene->OnTableMessage(pData, nLength);
    return 0;
}

int CCardNotifyHandler::OnLookRequest(const BYTE* pData, int nLength)
{
    // 0 the looker who asks.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    if (!app || !body.Has(0, 4))
        return 0;
    // Written before the refusal tests, so the player learns of the request even when his settings
    // or his list of unwelcome users suppress the popup.
    AppendChatLine("有人要看牌!");
    const int looker = body.Int(0);
    if (app->IsRejectKanPaiAsk() == 1 || app->IsUnwelcome(looker))
        return 0;
    NotifyPanes panes;
    if (panes.player && panes.player->GetSafeHwnd())
        ShowLookOnRequestPopup(panes.player->GetSafeHwnd(), looker);
    return 0;
}

int CCardNotifyHandler::OnLookPermission(const BYTE* pData, int nLength)
{
    // 0 the player who answers, 16 the looker, 20 1 when he may see the hand. Only a yes to
    // the own request shows the cards.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    if (!app || !body.Has(0, 24))
        return 0;
    // A refusal, or an answer meant for another looker, leaves the shown state as it is; nothing
    // here switches it off. The chat gets the answer in either case.
    if (body.Int(20) == 1 && body.Int(16) == app->GetUserId())
        app->GetTableData().SetLookOnShown(TRUE);
    if (CChatView* chat = ThreadChatView())
        chat->ShowLookPermission(pData, nLength);
    return 0;
}

int CCardNotifyHandler::OnShowCards(const BYTE* pData, int nLength)
{
    if (TableScene* scene = TableSceneOf(ThreadCardApp()))
        scene->RevealHand(pData, nLength);
    return 0;
}

int CCardNotifyHandler::On19840344(const BYTE* pData, int nLength)
{
    if (TableScene* scene = TableSceneOf(ThreadCardApp()))
        scene->MirrorPartnerSelection(pData, nLength);
    return 0;
}

// The code alone is the signal, so the body is not looked at.
int CCardNotifyHandler::On211300(const BYTE*, int)
{
    if (TableScene* scene = TableSceneOf(ThreadCardApp()))
        scene->OnLevelsReset();
    return 0;
}

int CCardNotifyHandler::On211400(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    if (!app || !body.Has(kAdvertAddressOffset, 1))
        return 0;
    // Stored in the application before the pane is searched, so the address is kept even when the
    // layout has no advert pane.
    const CString address = body.Text(kAdvertAddressOffset, kAdvertAddressMax);
    app->SetAdvertAddress(address);
    CAdvertView* advert = static_cast<CAdvertView*>(FindPane(ThreadMainWnd(), RUNTIME_CLASS(CAdvertView)));
    if (!advert)
        return 0;
    // The score pane shows this page again on its next enter message.
    if (advert->IsKindOf(RUNTIME_CLASS(CAdvertView2)))
        static_cast<CAdvertView2*>(advert)->SetPageAddress(address);
    const int length = address.GetLength();
    // The posted message is handled after this function has returned and its CString is gone, so
    // the text travels in a heap block, terminator included. If posting fails, the unique_ptr
    // frees the block.
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), static_cast<LPCSTR>(address), length + 1);
    // The pane owns the copy once the post went through.
    if (advert->PostMessage(WM_ADVERT_NAVIGATE, reinterpret_cast<WPARAM>(copy.get()), 0))
        copy.release();
    return 0;
}

int CCardNotifyHandler::OnHandResult(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    if (!app || !body.Has(0, kHandResultSize))
        return 0;
    HandResult result;
    // The result of Read can be ignored because the length check above already covers the whole
    // record.
    body.Read(0, &result);
    app->GetTableData().SetResultData(&result);
    LogStored("result", pData, sizeof result);
    // Keeps the head of the same body as the last settlement. LAST_SETTLEMENT_SIZE has to stay
    // within kHandResultSize, the length checked above.
    std::memcpy(app->GetLastSettlement(), pData, LAST_SETTLEMENT_SIZE);
    NotifyPanes panes;
    if (panes.table)
        panes.table->StopClock();
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->OnHandEnd();
    return 0;
}

int CCardNotifyHandler::OnTableInfo(const BYTE* pData, int nLength)
{
    // 32, 36, 40: the three member switches.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    // Three ints from byte 32 on, so the body must have at least 44 bytes.
    if (!app || !body.Has(32, 12))
        return 0;
    app->GetTableData().SetMemberSwitches(body.Int(32), body.Int(36), body.Int(40));
    // The answer may come after the sign-in query's.
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->UpdateRewardButton();
    return 0;
}

// Needs the player pane from the start, since the list is updated along with the record: without
// the pane the record stays unchanged too. On an open table, or for a looker, the chair in the
// message chooses the seat; otherwise its chair and user id are ignored in favour of the own ones.
int CCardNotifyHandler::OnScoreReply(const BYTE* pData, int nLength)
{
    // 0 user id, 12 chair, 16 score, 20 level name (16 bytes), 36 level.
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    NotifyPanes panes;
    if (!app || !panes.player || !body.Has(0, 40))
        return 0;
    if (!app->IsTableHidden() || app->IsLookOn()) {
        const int chair = body.Int(12);
        if (!vinq::game::IsChair(chair))
            return 0;
        StoreScore(*panes.player, *app->GetSeat(chair), body.Int(0), body);
        return 0;
    }
    // Where the table is hidden a player sees only his own record.
    const int ownChair = app->GetChairNo();
    if (IsSeatChair(ownChair))
        StoreScore(*panes.player, *app->GetSeat(ownChair), app->GetUserId(), body);
    return 0;
}

int CCardNotifyHandler::OnMemberNotice(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    MemberNotice notice {};
    if (!app || !body.Read(0, &notice))
        return 0;
    // The raw copy may hold a name that fills its field with no terminator, so the name is read
    // again as bounded text and written back over it.
    GbkCopyField(notice.szName, sizeof notice.szName, body.Text(offsetof(MemberNotice, szName), sizeof notice.szName));
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->OnMemberNotice(notice);
    return 0;
}

int CCardNotifyHandler::OnQrCode(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CCardApp* app = ThreadCardApp();
    if (!app || !body.Has(0, QR_SITE_FLAG_OFFSET + 4))
        return 0;
    QrOffer offer;
    // Both flags count as set just for values above 0. The panel call is made even when nothing is
    // offered, which leaves that decision to the scene.
    offer.offered = body.Int(0) > 0;
    offer.text = body.Text(QR_TEXT_OFFSET, QR_TEXT_FIELD);
    offer.hasSite = body.Int(QR_SITE_FLAG_OFFSET) > 0;
    offer.site = body.Text(QR_SITE_OFFSET, QR_SITE_FIELD);
    if (auto* scene = dynamic_cast<TableScene*>(app->GetTableScene()))
        scene->CreateQrPanel(offer);
    return 0;
}

// Without a props pane the answer is dropped. The record is a local, so OnBuyResult may use the
// pointer during the call but must not keep it.
int CCardNotifyHandler::OnPropsBuyResult(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CPropsView* props = static_cast<CPropsView*>(FindPane(ThreadMainWnd(), RUNTIME_CLASS(CPropsView)));
    if (!props || !body.Has(0, sizeof(PropsPurchaseRecord)))
        return 0;
    const PropsPurchaseRecord record = ReadPropsAnswer(pData, nLength);
    props->OnBuyResult(&record);
    return 0;
}
