// The chat pane's notification lines: each reads its body within the length it is given and
// appends one marked-up line (or none) to the pane's own display or through AppendChatLine.
#include "framework/BodyReader.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameRecords.h"

#include <cstdarg>

using vinq::framework::BodyReader;

namespace {

// Turns notification bodies and player records into marked-up chat lines. Most handlers follow one
// path: wrap the bytes in a BodyReader, check with Has that the fixed fields are present, read
// integers at byte offsets, ask the app for names, then format a CString. Lottery and system lines
// leave through AppendChatLine and the main frame; the others go through AppendOwn to this pane.
// The handlers keep nothing between calls, so what a line says depends on its body or record and
// on the app's state at that moment.
constexpr int kLookerColour = 2906200;   // RGB(88, 88, 44)
constexpr int kChatColour = 8421440;     // RGB(64, 128, 128)
constexpr int kCallColour = 32768;       // green
constexpr int kRed = 255;
// Colours are printed in decimal into the <c=...> mark, with red in the lowest byte: 0 + 160 * 256
// + 230 * 65536 = 15114240.
constexpr int kAmuletColour = 15114240;  // RGB(0, 160, 230)
constexpr int kAmuletEntries = 8;

// A text field that runs to the end of the body.
CString TailText(const BodyReader& body, int offset) { return body.Text(offset, body.Length() - offset); }

// A variadic call converts no arguments, so callers cast each CString to LPCSTR to match %s. The
// formats are literals and received text is passed only as an argument, so a % in a name or
// message prints as it stands.
CString Printf(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

// The lottery counters line shared by the status notices and the draw.
CString CounterLine(int a, int b, int c, int d, int e)
{
    // The order is remaining, played, games per draw, maximum, used. Callers have to pick their
    // body offsets to match it.
    return Printf("剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n", a, b, c, d, e);
}

// Who got new clothes or membership: "我" for the own id, nobody for another who only looks
// on, else the name (empty when it is unknown).
CString ChangedPlayerName(const CGameApp& app, int userId)
{
    // The own id is tested first, so a user who is looking on still gets his own line. Callers
    // take an empty result as "show nothing".
    if (userId == app.GetUserId())
        return "我";
    return app.IsLooker(userId) ? CString() : app.GetPlayerName(userId);
}

} // namespace

// Both status notices share this. Text in the body wins; the counters are printed only when the
// text is empty.
void CGameChatView::LotteryStatusLine(const BodyReader& body, int nTextOffset, const int (&counters)[5])
{
    CGameApp* app = GetApp();
    // The extra byte makes sure the text field has at least one byte. The check also covers the
    // counters: the highest offset passed is 20, so they end at 24, and the text starts at 24 or
    // later.
    if (!app || !body.Has(0, nTextOffset + 1))
        return;
    CString text = TailText(body, nTextOffset);
    if (!text.IsEmpty()) {
        AppendChatLine(text);
        return;
    }
    AppendChatLine(Printf("myID=%d, ntfID=%d, \r\n", app->GetUserId(), body.Int(0))
        + CounterLine(body.Int(counters[0]), body.Int(counters[1]), body.Int(counters[2]), body.Int(counters[3]), body.Int(counters[4])));
}

void CGameChatView::OnLookerEnter(PlayerRecord* pLooker)
{
    if (!pLooker)
        return;
    CGameApp* app = GetApp();
    // Without an app the name stays empty and the line is still appended; only a null record drops
    // it.
    CString name = app ? app->GetPlayerName(pLooker->nUserId) : CString();
    AppendOwn(Printf(" <c=%d>%s进入旁观 \r\n", kLookerColour, static_cast<LPCSTR>(name)));
}

void CGameChatView::OnLookerLeave(PlayerRecord* pLooker)
{
    if (!pLooker)
        return;
    CGameApp* app = GetApp();
    CString name = app ? app->GetPlayerName(pLooker->nUserId) : CString();
    AppendOwn(Printf(" <c=%d>%s退出旁观 \r\n", kLookerColour, static_cast<LPCSTR>(name)));
}

void CGameChatView::OnPlayerChat(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    // The sender's id is at 0 and the text starts at 48, so 49 bytes is the shortest body with any
    // text.
    if (!app || !body.Has(0, 49))
        return;
    CString name = app->GetPlayerName(body.Int(0));
    if (name.IsEmpty())
        return;
    AppendOwn(Printf(" %s说：<c=%d>%s\r\n", static_cast<LPCSTR>(name), kChatColour, static_cast<LPCSTR>(TailText(body, 48))));
}

// Kind 2 shows the text as it came, kind 8 shows it as spoken by a player, and other kinds give no
// line.
void CGameChatView::OnChatNotice(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 37))
        return;
    int kind = body.Int(8);
    CString text = TailText(body, 36);
    if (kind == 2) {
        AppendOwn(text);
        return;
    }
    if (kind != 8)
        return;
    int userId = body.Int(0);
    CString name = userId == app->GetUserId() ? CString("我") : app->GetPlayerName(userId);
    if (name.IsEmpty())
        return;
    // No line break is added here, unlike in OnPlayerChat, so the line ends as the received text
    // ends.
    AppendOwn(Printf(" %s说：%s", static_cast<LPCSTR>(name), static_cast<LPCSTR>(text)));
}

void CGameChatView::OnSafeBoxTransfer(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 28))
        return;
    CString name = app->GetPlayerName(body.Int(0));
    // This points into name's buffer, so name must stay alive and unchanged until the last line is
    // formatted.
    LPCSTR who = name;
    int kind = body.Int(8);
    int amount = body.Int(12);
    int balance = body.Int(16);
    int baseSilver = body.Int(20);
    switch (kind) {
    case 1:
        AppendOwn(Printf("【保险箱】<c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n", who, amount, balance));
        break;
    case 2:
        AppendOwn(Printf("【保险箱】<c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n", who, amount, balance));
        break;
    case 3:
        // The field at 24 is read only for this kind, and it is why the body must hold 28 bytes.
        AppendOwn(Printf("<c=255>【系统】<>%s领取了低保到%s, 共<c=255>%d<>两银子 \r\n", who, body.Int(24) ? "后备箱" : "游戏", amount));
        break;
    case 4:
        AppendOwn(Printf(" <z=zv系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n", who, amount, balance));
        break;
    default:
        // Returning, not breaking, keeps an unknown kind from reaching the base silver line below.
        return;
    }
    // A positive base silver adds a second line, whose heading follows the kind: 3 and 4 speak as
    // the system, 1 and 2 as the safe box.
    if (baseSilver <= 0)
        return;
    if (kind == 3 || kind == 4)
        AppendOwn(Printf("<c=255>【系统】<>当前基础银为<c=255>%d<>两 \r\n", baseSilver));
    else
        AppendOwn(Printf("【保险箱】当前基础银为<c=255>%d<>两 \r\n", baseSilver));
}

// The currency switch prepares two wordings and the destination switch picks one: result, with the
// new balance, for money paid into a game, and item for money waiting to be collected. With flags
// 1, currency 0, amount 500, balance 1200 and destination 2 for the own id in this game, the line
// reads 您充值成功 得到了500两银子, 现有1200两银子, marks left out.
void CGameChatView::OnRecharge(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 44))
        return;
    int userId = body.Int(0);
    int destination = body.Int(4);
    int currency = body.Int(8);
    int gameId = body.Int(12);
    int balance = body.Int(24);
    int amount = body.Int(32);
    int flags = body.Int(40);
    // Bit 1 is tested first, so flags 3 gives the plain recharge wording, not the bonus one.
    LPCSTR prefix = (flags & 1) ? "充值成功 " : (flags & 2) ? "充值活动奖励成功 " : "";
    CString item;
    CString result;
    switch (currency) {
    case 0:
        item = Printf("银子<c=255>%d<>两", amount);
        result = Printf("%s得到了<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n", prefix, amount, balance);
        break;
    case 1:
        item = Printf("积分<c=255>%d<>", amount);
        result = Printf("%s得到了<c=255>%d<>积分, 现有<c=255>%d<>积分 \r\n", prefix, amount, balance);
        break;
    case 2:
        item = Printf("通宝<c=255>%d<>", amount);
        result = Printf("%s得到了<c=255>%d<>通宝, 现有<c=255>%d<>通宝 \r\n", prefix, amount, balance);
        break;
    default:
        // An unknown currency gets this general line whatever the destination is.
        AppendOwn(" <z=zv系统通知> 充值成功 \r\n");
        return;
    }
    switch (destination) {
    case 2:
        // The game is compared before the user, so a recharge in another game is worded as the
        // user's own without a look at the id.
        if (gameId != app->GetGameId())
            AppendOwn(Printf(" <z=zv系统通知> 您在其他游戏%s", static_cast<LPCSTR>(result)));
        else if (userId == app->GetUserId())
            AppendOwn(Printf(" <z=zv系统通知> 您%s", static_cast<LPCSTR>(result)));
        else
            AppendOwn(Printf(" <z=zv系统通知> 玩家[%s]%s", static_cast<LPCSTR>(app->GetPlayerName(userId)), static_cast<LPCSTR>(result)));
        break;
    case 0:
        AppendOwn(Printf(" <z=zv系统通知> 您%s得到了%s, 请到保险箱领取 \r\n", prefix, static_cast<LPCSTR>(item)));
        break;
    case 1:
        AppendOwn(Printf(" <z=zv系统通知> 您%s得到了%s, 请到后备箱领取 \r\n", prefix, static_cast<LPCSTR>(item)));
        break;
    default:
        break;
    }
}

void CGameChatView::OnOtherGameResult(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 16))
        return;
    // The room name comes from the app, while table, seat and score are printed as the body
    // carries them.
    AppendOwn(Printf("<c=255>【系统】<>您刚刚进行的[%s]游戏桌号[%d]，椅子号[%d],结果为：积分<c=255>%d<>。 \r\n",
        static_cast<LPCSTR>(app->GetRoomName()), body.Int(4), body.Int(8), body.Int(12)));
}

void CGameChatView::OnTableChanged(const BYTE*, int)
{
    CGameApp* app = GetApp();
    // A hidden table silences this line for lookers too, whereas the sit-down and leave lines
    // still reach them.
    if (!app || app->IsTableHidden())
        return;
    // The body is ignored: the number comes from the app, which must already hold the new table
    // when this runs. Numbers are kept from 0 and shown from 1.
    AppendOwn(Printf(" <c=255>您已经被换到第%d桌\r\n", app->GetTableNo() + 1));
}

void CGameChatView::OnCallPlayer(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 20))
        return;
    // The caller's id is at 0 and the called player's at 16. Neither name is checked, so an
    // unknown one does not drop the line.
    AppendOwn(Printf(" %s呼叫 <c=%d>%s\r\n", static_cast<LPCSTR>(app->GetPlayerName(body.Int(0))), kCallColour,
        static_cast<LPCSTR>(app->GetPlayerName(body.Int(16)))));
}

void CGameChatView::OnPlayerSitDown(PlayerRecord* pSeat)
{
    CGameApp* app = GetApp();
    // With hidden tables, a user who is not looking on is not told who comes to which table.
    if (!pSeat || !app || (app->IsTableHidden() && !app->IsLookOn()))
        return;
    AppendOwn(Printf(" <c=%d>%s进入第%d桌 \r\n", kRed, static_cast<LPCSTR>(app->GetPlayerName(pSeat->nUserId)), pSeat->nTableNo + 1));
}

void CGameChatView::OnPlayerLeaveTable(PlayerRecord* pSeat)
{
    CGameApp* app = GetApp();
    if (!pSeat || !app || (app->IsTableHidden() && !app->IsLookOn()))
        return;
    CString name = pSeat->nUserId == app->GetUserId() ? CString("您") : app->GetPlayerName(pSeat->nUserId);
    AppendOwn(Printf(" <c=%d>%s离开第%d桌 \r\n", kRed, static_cast<LPCSTR>(name), pSeat->nTableNo + 1));
}

void CGameChatView::OnRandomTableAssigned()
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    // With hidden tables a seated user learns only that the game starts, not the table number.
    if (app->IsTableHidden() && !app->IsLookOn())
        AppendOwn(" <c=255>随机分桌成功，游戏开始\r\n");
    else
        AppendOwn(Printf(" <c=255>您已经被随机分配到第%d桌\r\n", app->GetTableNo() + 1));
}

// The body is a flag word, eight user ids from 4 and eight point values from 36, which makes 4 + 8
// * 8 = 68 bytes. Nothing is shown unless bit 0 of the flag word is set; then each member with
// points above 0 gets a line.
void CGameChatView::OnAmuletUsed(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 4 + 8 * kAmuletEntries) || !(body.Int(0) & 1))
        return;
    for (int i = 0; i < kAmuletEntries; ++i) {
        int userId = body.Int(4 + 4 * i);
        // Ids and points are parallel arrays: entry 2 has its id at 12 and its points at 44. The
        // 36 is 4 + 4 * 8, so it must change together with kAmuletEntries.
        int points = body.Int(36 + 4 * i);
        if (points <= 0 || !app->IsPlayerMember(userId))
            continue;
        AppendOwn(Printf(" <c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", kAmuletColour,
            static_cast<LPCSTR>(app->GetPlayerName(userId)), kAmuletColour, kRed, points));
    }
}

void CGameChatView::OnNewClothes(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 4))
        return;
    CString name = ChangedPlayerName(*app, body.Int(0));
    if (name.IsEmpty())
        return;
    AppendOwn(Printf(" <c=255>%s穿上了一件新服装! \r\n", static_cast<LPCSTR>(name)));
}

void CGameChatView::OnMemberChanged(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 12))
        return;
    CString name = ChangedPlayerName(*app, body.Int(0));
    if (name.IsEmpty())
        return;
    // A nonzero field at 8 means membership began, zero that it ran out. Both formats must take
    // exactly one %s.
    AppendOwn(Printf(body.Int(8) ? " <c=255>%s成为了会员 \r\n" : " <c=255>%s的会员身份到期 \r\n", static_cast<LPCSTR>(name)));
}

void CGameChatView::OnLotteryStatus(const BYTE* pData, int nLength)
{
    static const int kCounters[5] = { 4, 8, 12, 16, 20 };
    LotteryStatusLine(BodyReader(pData, nLength), 40, kCounters);
}

void CGameChatView::OnLotteryStatus2(const BYTE* pData, int nLength)
{
    // This body holds the same counters in another order: remaining is at 12, played at 16, games
    // per draw at 8 and maximum at 4. The table puts them back into CounterLine's order.
    static const int kCounters[5] = { 12, 16, 8, 4, 20 };
    LotteryStatusLine(BodyReader(pData, nLength), 24, kCounters);
}

void CGameChatView::OnLotteryDraw(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!body.Has(0, 49))
        return;
    CString prize = body.Text(32, 16);
    CString code = TailText(body, 48);
    int state = body.Int(4);
    int number = body.Int(8);
    // In these states the prize field is shown as a system message, without counters.
    if (state < 0 || (state == 0 && number == 0)) {
        AppendChatLine(Printf("<c=255>【系统】<>%s\r\n", static_cast<LPCSTR>(prize)));
        return;
    }
    CString counters = CounterLine(body.Int(12), body.Int(20), body.Int(24), body.Int(28), body.Int(16));
    // A prize with a code shows the code; otherwise the number follows the prize name directly, so
    // number 3 prints as the name and then 3.
    if (!code.IsEmpty())
        AppendChatLine(Printf("抽中%s, 代号%s\r\n", static_cast<LPCSTR>(prize), static_cast<LPCSTR>(code)) + counters);
    else
        AppendChatLine(Printf("抽中%s%d\r\n", static_cast<LPCSTR>(prize), number) + counters);
}

void CGameChatView::OnLotteryBroadcast(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    // Only a body with 1 at offset 16 is shown. The sender fills the 32 bytes from 20 to 51 and
    // the message runs from 52 to the end.
    if (!body.Has(0, 53) || body.Int(16) != 1)
        return;
    AppendChatLine(Printf("<c=255>【系统】<>收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n", static_cast<LPCSTR>(body.Text(20, 32)),
        static_cast<LPCSTR>(TailText(body, 52))));
}

void CGameChatView::OnSystemMessage(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!body.Has(0, 17))
        return;
    AppendChatLine(Printf("<c=255>【系统】<>%s\r\n", static_cast<LPCSTR>(TailText(body, 16))));
}
