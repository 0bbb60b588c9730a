/*
 * Handles what is typed and clicked in the chat pane and formats the game's own notices for it.
 * Return in the input goes to OnChatInput, which sends plain text on and works through "/" lines
 * locally. A click on a link arrives as its text, and OnLinkClick picks a folder, the member shop
 * or an address from that text alone. The Show methods take raw notification bytes, check the
 * length before reading, build one marked-up line and pass it to the display through AppendLine.
 */
#include "game/ChatView.h"

#include "engine/core/GameBaseSystem.h"
#include "framework/BodyReader.h"
#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "framework/WebAddress.h"
#include "game/CardApp.h"
#include "game/MainFrame.h"
#include "game/MemberRecords.h"
#include "game/TableScene.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/mfc/WinApp.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

using vinq::framework::BodyReader;

IMPLEMENT_DYNCREATE(CChatView, CGameChatView)
IMPLEMENT_DYNCREATE(CChatView2, CGameFormView)

BEGIN_MESSAGE_MAP(CChatView, CGameChatView)
    ON_CBN_SELENDOK(CGameChatView::kInputId, OnChatInput)
    ON_MESSAGE(WM_CHAT_LINK_CLICK, OnLinkClick)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CChatView2, CGameFormView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kStartedColour = 8421504;
constexpr LPCSTR kSilentAutoPlayCommand = "/Marten5182";
constexpr COLORREF kSilentAutoPlayColour = 255;
constexpr COLORREF kLookOnColour = 2906200;
// A COLORREF is laid out as 0x00bbggrr, so this is blue 230, green 160, red 0, and the 255 below
// is pure red. The lines carry these values in decimal after "c=".
constexpr COLORREF kMemberColour = 0xe6a000;
constexpr COLORREF kMemberValueColour = 255;
// Both values come from the struct, so the name's place and limit follow MemberNotice. The offset
// is also the shortest record ShowMemberFeature accepts.
constexpr int kMemberNameOffset = offsetof(MemberNotice, szName);
constexpr int kMemberNameMax = sizeof(MemberNotice::szName);

bool EndsWithJpg(std::string_view text)
{
    constexpr std::string_view kJpg = ".jpg";
    // Must come before the substr: for a shorter text the unsigned subtraction would wrap round
    // and substr would throw.
    if (text.size() < kJpg.size())
        return false;
    std::string_view tail = text.substr(text.size() - kJpg.size());
    for (size_t i = 0; i < kJpg.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kJpg[i])
            return false;
    return true;
}

} // namespace

BOOL CChatView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return CGameChatView::PreTranslateMessage(pMsg);
    HWND focus = ::GetFocus();
    // The focus sits on the edit window inside the combo box, not on the combo box itself, hence
    // IsChild. With the focus elsewhere in the pane nothing is submitted, but the owner is still
    // told.
    if (GetInput().GetSafeHwnd() && focus && ::IsChild(GetInput().m_hWnd, focus))
        OnChatInput();
    NMHDR header {};
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    header.code = NM_RETURN;
    // A child window has no owner, so GetWindow gives null for it and the notification goes to the
    // parent instead.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = ::GetParent(m_hWnd);
    if (owner)
        ::SendMessage(owner, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // TRUE keeps the key from being dispatched, so the controls do not handle Return a second
    // time.
    return TRUE;
}

void CChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(IDI_CHAT_FACE);
}

// SendMessage returns only after the handler has run, so a caller may pass the buffer of a local
// CString.
void CChatView::AppendLine(LPCSTR lpszLine) { SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(lpszLine)); }

void CChatView::ClearChat() { OnClearChat(0, 0); }

void CChatView::OnChatInput()
{
    CComboBox& input = GetInput();
    if (!input.GetSafeHwnd())
        return;
    CString text;
    input.GetWindowText(text);
    // IsEmpty is tested first so that text[0] is read only when there is a character. Empty text
    // goes to SendChatText too.
    if (text.IsEmpty() || text[0] != '/') {
        SendChatText();
        return;
    }
    CCardApp* app = GetCardApp();
    GameBaseSystem* scene = app ? app->GetTableScene() : nullptr;
    // The scene has the first say on every "/" line; the cases below see only what it did not
    // accept. Without a scene they see all of them.
    if (!scene || !scene->RunDebugCommand(text)) {
        if (text == "/clear") {
            ClearChat();
        } else if (text == kSilentAutoPlayCommand) {
            // Automatic play without its marker and without telling the table.
            if (auto* table = dynamic_cast<TableScene*>(scene))
                table->ToggleSilentAutoPlay();
            CString line;
            line.Format("<c=%d>自动出牌模式已启动(5182)，祝您好运！\r\n", static_cast<int>(kSilentAutoPlayColour));
            AppendChatLine(line);
        } else {
            // Echoed to the own display only: a "/" line never goes to the table.
            CRichChatCtrl& display = GetDisplay();
            if (display.GetSafeHwnd()) {
                // Zero for both arguments makes the rich edit control wrap lines at its window
                // width.
                display.SendMessage(EM_SETTARGETDEVICE, 0, 0);
                // The + 1 drops the slash: "/abc" is shown as "abc".
                display.InsertSegment(std::string_view(static_cast<LPCSTR>(text) + 1));
                display.InsertSegment("\r\n");
            }
        }
    }
    // WM_CLEAR deletes the selection, so everything is selected first. Only "/" lines get here;
    // plain text has already returned after SendChatText.
    input.SetEditSel(0, -1);
    input.SendMessage(WM_CLEAR);
}

void CChatView::OpenScreenshotFolder(LPCSTR lpszPath)
{
    // Only the program's own screenshots: an existing file under "temp\" beside the program.
    CGameApp* app = GetApp();
    if (!app)
        return;
    const CString temp = app->GetExeDir() + "temp\\";
    const DWORD attributes = ::GetFileAttributes(lpszPath);
    if (!PlatformPathIsUnder(lpszPath, temp) || attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    vinq::framework::ShowFileInFolder(lpszPath);
}

LRESULT CChatView::OnLinkClick(WPARAM wParam, LPARAM)
{
    ::ReleaseCapture();
    auto text = reinterpret_cast<LPCSTR>(wParam);
    if (!text)
        return 0;
    // The order of the tests decides: a text ending in .jpg is always taken as a file path, even a
    // web address, and never reaches OpenUrl.
    if (EndsWithJpg(text)) {
        OpenScreenshotFolder(text);
    } else if (!std::strstr(text, "成为会员")) {
        int bSigned = 0;
        // The display is asked for the address behind the shown text; when it has none, the text
        // itself serves as the address, with bSigned normally still 0.
        CString url = GetDisplay().FindLink(text, &bSigned);
        if (url.IsEmpty())
            url = text;
        url.Trim(" \t\r\n");
        if (CGameApp* app = GetApp()) {
            CWaitCursor wait;
            app->OpenUrl(url, bSigned);
        }
    } else if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        frame->ToggleMemberShop();
    }
    return 0;
}

void CChatView::ShowPlayerStarted(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    if (!app || !body.Has(0, 4))
        return;
    CString line;
    // The temporary string with the player's name lives until the end of the whole statement, so
    // its pointer stays valid during Format.
    line.Format("<c=%d> %s 已经开始\r\n", static_cast<int>(kStartedColour),
        static_cast<LPCSTR>(app->GetPlayerFullName(body.Int(0))));
    AppendLine(line);
}

void CChatView::ShowLookPermission(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    CGameApp* app = GetApp();
    // 24 bytes reach to the end of the int at offset 20, the last one read.
    if (!app || !body.Has(0, 24))
        return;
    CString line;
    line.Format(" <c=%d>%s%s%s看牌 \r\n", static_cast<int>(kLookOnColour),
        static_cast<LPCSTR>(app->GetPlayerName(body.Int(0))), body.Int(20) ? "允许" : "禁止",
        static_cast<LPCSTR>(app->GetPlayerName(body.Int(16))));
    AppendLine(line);
}

void CChatView::ShowMemberFeature(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    // Bit 0 of the flags decides: flags 3 go on, flags 2 print nothing. Only the part before the
    // name is checked for length here.
    if (!body.Has(0, kMemberNameOffset) || !(body.Int(0) & 1))
        return;
    const int value = body.Int(8);
    if (value == 0)
        return;
    const CString name = body.Text(kMemberNameOffset, kMemberNameMax);
    CString line;
    // The sign picks the sentence and the size is printed without it: 20 reports 20 points added
    // by the double score, -20 reports 20 points spared by the amulet.
    if (value > 0)
        line.Format(" <c=%d>%s<>发动会员<c=%d>“双倍积分”<>功能,额外增加<c=%d>%d积分，嗨翻全场!",
            static_cast<int>(kMemberColour), static_cast<LPCSTR>(name), static_cast<int>(kMemberColour),
            static_cast<int>(kMemberValueColour), value);
    else
        line.Format(" <c=%d>%s<>发动会员<c=%d>“护身符”<>功能,免扣<c=%d>%d积分，真是坚不可摧!",
            static_cast<int>(kMemberColour), static_cast<LPCSTR>(name), static_cast<int>(kMemberColour),
            static_cast<int>(kMemberValueColour), -value);
    AppendLine(line);
    CString link;
    // These are the words OnLinkClick searches for. Changed here alone, a click on them would be
    // opened as an address.
    link.Format("<e=l>%s\r\n", "成为会员");
    ShowNotice(link);
}

BOOL CChatView2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, 0xffffff);
    // TRUE tells Windows the background is done, so it is not erased again with the class brush.
    return TRUE;
}
