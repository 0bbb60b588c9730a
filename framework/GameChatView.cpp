// The chat pane's input, face button, display and messages; its notification lines are in
// GameChatLines.cpp.
#include "framework/GameChatView.h"

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GamePaths.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinApp.h"

#include <string>
#include <string_view>
#include <vector>

// Runs the chat pane: it creates the input and face button, places them with the display, sends
// what the user enters and shows lines. Typed text passes through TakeInput to the connection and
// then InputSent, while faces go through SendFace; both share one time gate. Lines reach the
// display as a synchronous WM_CHAT_APPEND, whether sent by AppendOwn or AppendChatLine, and
// OnAppendLine does the work. OnInitialUpdate has to run before the pane is usable, since Layout
// does nothing until the display, input and button all have windows.
IMPLEMENT_DYNAMIC(CGameChatView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameChatView, CGameFormView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(CGameChatView::kInputId, OnInputEnter)
    ON_COMMAND(CGameChatView::kFaceButtonId, OnFaceButton)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
    ON_MESSAGE(WM_CHAT_CLEAR, OnClearChat)
    ON_MESSAGE(WM_CHAT_APPEND, OnAppendLine)
    ON_MESSAGE(WM_CHAT_SET_INPUT, OnSetInput)
    ON_MESSAGE(WM_CHAT_SEND_FACE, OnSendFaceMessage)
    ON_MESSAGE(WM_CHAT_LINK_CLICK, OnLinkClick)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kOwnTextColour = 8421440; // RGB(64, 128, 128)
constexpr COLORREF kWelcomeColour = 10715996; // RGB(92, 131, 163)
constexpr COLORREF kPaneBackground = 16777200; // RGB(240, 255, 255)
constexpr int kPaneMaxTextSize = 300;
constexpr int kNoticeMaxTextSize = 3000;
constexpr int kDropDownHeight = 200;
constexpr int kDefaultInputHeight = 20;
constexpr size_t kMaxPhraseBytes = 1023;

// The result is a view into the caller's buffer, which must outlive it, and is not
// null-terminated. For "  ab \r\n" from is 2 and to is 3, giving the 2 characters "ab"; blank text
// gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    size_t from = text.find_first_not_of(" \t\r\n");
    if (from == std::string_view::npos)
        return {};
    size_t to = text.find_last_not_of(" \t\r\n");
    return text.substr(from, to - from + 1);
}

} // namespace

void CGameChatView::DoDataExchange(CDataExchange* pDX)
{
    CGameFormView::DoDataExchange(pDX);
    // A form without the rich edit leaves m_Display with no window, which is why its users test
    // the handle first.
    if (GetDlgItem(m_nDisplayId))
        DDX_Control(pDX, m_nDisplayId, m_Display);
}

void CGameChatView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // The font comes first because both the input and the button are given it below.
    CreateInputFont();
    CreateFaceButton();
    CreateInput();
    m_FacePicker.SetOwnerPane(this);
    if (m_Display.GetSafeHwnd()) {
        m_Display.SetReadOnly(TRUE);
        SetMaxTextSize(kPaneMaxTextSize);
        m_Display.InitFont();
        SetLinksEnabled(FALSE);
    }
    if (m_Input.GetSafeHwnd()) {
        // The font sets the height of the closed combo box, and Layout reads that height, so this
        // must precede the Layout call at the end.
        m_Input.SetFont(&m_InputFont);
        m_Input.SetFocus();
    }
    if (m_FaceButton.GetSafeHwnd())
        m_FaceButton.SetFont(&m_InputFont);
    SetFaceDir(GetPlatformRoot() + "Share\\Image\\face\\");
    // The controls are made after the pane got its size: they take their places now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

void CGameChatView::CreateInputFont()
{
    if (m_InputFont.GetSafeHandle())
        return;
    LOGFONT lf {};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // Controls keep only the font handle they are given, so the font is a member and lives as long
    // as the pane's controls.
    m_InputFont.CreateFontIndirect(&lf);
}

void CGameChatView::CreateInput()
{
    if (m_Input.GetSafeHwnd())
        return;
    // For a drop-down combo box the height at creation includes the opened list. The box is made
    // without WS_VISIBLE and stays hidden until OnEnterGame shows it.
    m_Input.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT,
        CRect(0, 0, 100, kDropDownHeight), this, kInputId);
}

void CGameChatView::CreateFaceButton()
{
    if (m_FaceButton.GetSafeHwnd())
        return;
    m_FaceButton.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kFaceButtonId);
}

void CGameChatView::OnSize(UINT nType, int cx, int cy)
{
    if (CGameFormView::OnSize(nType, cx, cy))
        Layout(cx, cy);
}

void CGameChatView::Layout(int cx, int cy)
{
    // Sizes can arrive before the controls exist; OnInitialUpdate calls Layout again once they do.
    if (cx == 0 || cy == 0 || !m_Input.GetSafeHwnd() || !m_Display.GetSafeHwnd() || !m_FaceButton.GetSafeHwnd())
        return;
    CRect input;
    m_Input.GetWindowRect(&input);
    // The input's own height sets the bottom row and also the side of the square button. In a 300
    // by 200 pane with h = 20, the display gets 300 by 180, the input 280 by 20, and the button 20
    // by 20 at (280, 180).
    int h = input.Height() ? input.Height() : kDefaultInputHeight;
    m_Display.MoveWindow(0, 0, cx, cy - h);
    if (m_bShowFaceButton) {
        m_Input.SetWindowPos(nullptr, 0, cy - h, cx - h, h, SWP_NOZORDER | SWP_NOACTIVATE);
        m_FaceButton.MoveWindow(cx - h, cy - h, h, h);
    } else {
        m_Input.SetWindowPos(nullptr, 0, cy - h, cx, h, SWP_NOZORDER | SWP_NOACTIVATE);
        // The button is hidden by shrinking it to nothing; its window stays, so a later Layout can
        // bring it back.
        m_FaceButton.MoveWindow(cx - h, cy - h, 0, 0);
    }
}

BOOL CGameChatView::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillSolidRect(*pDC, &client, kPaneBackground);
    return TRUE;
}

bool CGameChatView::GateOpen() const
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000700
    // it is 2048, so the gate is open.
    return !m_bSentBefore || static_cast<DWORD>(::GetTickCount() - m_dwLastSendTime) >= static_cast<DWORD>(kSendGapMs);
}

// Only reads. The input keeps its text when the gate is closed, so the user can try again;
// InputSent empties it after the send.
CString CGameChatView::TakeInput()
{
    if (!m_Input.GetSafeHwnd())
        return CString();
    CString text;
    m_Input.GetWindowText(text);
    // A chat carries 61 bytes, cut where no character is split.
    std::string_view whole(text, static_cast<size_t>(text.GetLength()));
    // With 31 two-byte characters, 62 bytes, a cut at 61 would split the last one, so 30
    // characters, 60 bytes, go out.
    CString cut(whole.data(), static_cast<int>(GbkCutLength(whole, kMaxChatBytes)));
    if (cut.IsEmpty() || !GateOpen())
        return CString();
    return cut;
}

void CGameChatView::NoteSent()
{
    m_dwLastSendTime = ::GetTickCount();
    m_bSentBefore = true;
}

void CGameChatView::InputSent(const CString& text)
{
    m_Input.SetWindowText("");
    // The list receives the text as it was cut for sending. Nothing looks for duplicates, so a
    // text sent twice is listed twice.
    m_Input.AddString(text);
    NoteSent();
}

CGameConnection* CGameChatView::Connection()
{
    CGameApp* app = GetApp();
    return app ? app->GetConnection() : nullptr;
}

// Sends the input as a chat and writes the user's own line locally, without waiting for an answer.
// The line is shown and the gate closes even when there is no connection.
void CGameChatView::SendChatText()
{
    CString text = TakeInput();
    if (text.IsEmpty())
        return;
    if (CGameConnection* connection = Connection())
        connection->SendChat(text);
    CString colour;
    colour.Format("<c=%d>", static_cast<int>(kOwnTextColour));
    CString line;
    line.Format(" 我说：%s%s<>\r\n", static_cast<LPCSTR>(colour), static_cast<LPCSTR>(text));
    AppendOwn(line);
    InputSent(text);
}

// The Enter key comes here. It differs from SendChatText in using SendChatPhrase and in adding no
// line of its own.
void CGameChatView::OnSendInput()
{
    CString text = TakeInput();
    if (text.IsEmpty())
        return;
    if (CGameConnection* connection = Connection())
        connection->SendChatPhrase(text);
    InputSent(text);
}

// Faces obey the same gate as typed text and close it for both. Face 5 goes out as "<><z=5>", and
// the input is left alone.
void CGameChatView::SendFace(int nFace)
{
    if (!GateOpen())
        return;
    CString text;
    text.Format("<><z=%d>", nFace);
    if (CGameConnection* connection = Connection())
        connection->SendChat(text);
    CString line;
    line.Format(" 我说：%s\r\n", static_cast<LPCSTR>(text));
    AppendOwn(line);
    NoteSent();
}

void CGameChatView::AppendOwn(LPCSTR lpszLine)
{
    // SendMessage returns only after the line has been handled, so callers may pass a temporary
    // string. A posted message would leave the pointer dangling.
    if (GetSafeHwnd())
        SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(lpszLine));
}

// Lifts the text size limit and turns links on for this one line. That works because AppendOwn
// finishes before the pane's usual settings are put back.
void CGameChatView::ShowNotice(LPCSTR lpszText)
{
    SetMaxTextSize(kNoticeMaxTextSize);
    SetLinksEnabled(TRUE);
    AppendOwn(lpszText);
    SetLinksEnabled(FALSE);
    SetMaxTextSize(kPaneMaxTextSize);
}

void CGameChatView::SetMaxTextSize(int nTwips) { m_Display.SetMaxTextSize(nTwips); }

void CGameChatView::SetFaceButtonIcon(UINT nIconId)
{
    if (m_FaceButton.GetSafeHwnd())
        m_FaceButton.SetIcons(nIconId, 0);
}

void CGameChatView::SetFaceDir(LPCSTR lpszDir)
{
    // The picker and the display must use the same folder, so that the faces offered are the ones
    // shown in lines.
    m_FacePicker.SetFaceDir(lpszDir);
    m_Display.SetFaceDir(lpszDir);
}

// Adds one list entry per line of the file. Existing entries stay, so a second call adds to them.
void CGameChatView::LoadQuickPhrases(LPCSTR lpszPath)
{
    std::vector<uint8_t> bytes;
    if (!m_Input.GetSafeHwnd() || !vinq::base::ReadWholeFile(lpszPath, &bytes))
        return;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs no line break: "a\r\nb" gives "a" and then "b", where the search
        // finds no more breaks and the loop ends.
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        line = line.substr(0, GbkCutLength(line, kMaxPhraseBytes));
        // The trimmed view has no terminator, so it is copied into a std::string before c_str is
        // used.
        m_Input.AddString(CString(std::string(Trimmed(line)).c_str()));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

void CGameChatView::SetLinksEnabled(BOOL bEnabled)
{
    // The control is told even when it has no window yet; the calls below need the handle.
    m_Display.SetLinksEnabled(bEnabled);
    if (!m_Display.GetSafeHwnd())
        return;
    // A rich edit sends EN_LINK only with this mask bit. It is added to the current mask so that
    // other events stay on.
    m_Display.SetEventMask(m_Display.GetEventMask() | ENM_LINK);
    m_Display.EnableAutoUrlDetect(bEnabled);
}

void CGameChatView::ShowFaceButton(BOOL bShow)
{
    // The choice is stored before the window test, so a call made early takes effect at the first
    // Layout.
    m_bShowFaceButton = bShow;
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

// The input's id 1 equals IDOK, the command a dialog window issues for the Enter key.
void CGameChatView::OnInputEnter() { OnSendInput(); }

void CGameChatView::OnFaceButton()
{
    // The picker is created on the first click and reused afterwards.
    if (!m_FacePicker.GetSafeHwnd()) {
        CWaitCursor wait;
        // An owned pop-up, so that it may stand above the pane in screen coordinates.
        m_FacePicker.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER | WS_SYSMENU, CRect(0, 0, 0, 0), this, 0);
    }
    if (!m_FacePicker.GetSafeHwnd())
        return;
    CRect button;
    m_FaceButton.GetWindowRect(&button);
    int count = m_FacePicker.GetFaceCount();
    // Rounds up, so one face more than a full row takes a second row.
    int rows = count / CFacePickerWnd::kColumns + (count % CFacePickerWnd::kColumns ? 1 : 0);
    int width = CFacePickerWnd::kColumns * CFacePickerWnd::kCell;
    int height = CFacePickerWnd::kCell * rows;
    // Lines up the picker's right edge with the button's and rests its bottom on the button's top.
    m_FacePicker.SetWindowPos(nullptr, button.right - width, button.top - height, width, height, SWP_NOZORDER);
    m_FacePicker.ShowWindow(SW_SHOW);
    m_FacePicker.SetFocus();
}

LRESULT CGameChatView::OnEnterGame(WPARAM, LPARAM)
{
    if (m_Input.GetSafeHwnd())
        m_Input.ShowWindow(SW_SHOW);
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    CString line;
    // A seated user at a hidden table is told the room but not the table number.
    if (app->IsTableHidden() && !app->IsLookOn())
        line.Format(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s \r\n", static_cast<int>(kWelcomeColour),
            static_cast<LPCSTR>(app->GetAreaName()), static_cast<LPCSTR>(app->GetRoomDisplayName()));
    else
        line.Format(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", static_cast<int>(kWelcomeColour),
            static_cast<LPCSTR>(app->GetAreaName()), static_cast<LPCSTR>(app->GetRoomDisplayName()), app->GetTableNo() + 1);
    AppendOwn(line);
    // The download starts only once the welcome line has been handled.
    if (CGameFrameWnd* frame = GetGameMainFrame())
        frame->StartNoticeDownload();
    return 0;
}

LRESULT CGameChatView::OnClearChat(WPARAM, LPARAM)
{
    if (!m_Display.GetSafeHwnd())
        return 0;
    // A read-only edit control ignores Clear, so the flag is lifted for the deletion and then
    // restored.
    m_Display.SetReadOnly(FALSE);
    m_Display.SetSel(0, -1);
    m_Display.Clear();
    m_Display.SetReadOnly(TRUE);
    return 0;
}

// Answers 1 when the line was handed to the display and 0 for a null line or a missing display;
// AppendChatLine passes this on to its caller.
LRESULT CGameChatView::OnAppendLine(WPARAM wParam, LPARAM)
{
    auto line = reinterpret_cast<LPCSTR>(wParam);
    if (!line || !m_Display.GetSafeHwnd())
        return 0;
    CString copy(line);
    m_Display.AppendLine(copy);
    return 1;
}

LRESULT CGameChatView::OnSetInput(WPARAM wParam, LPARAM)
{
    auto text = reinterpret_cast<LPCSTR>(wParam);
    if (text && m_Input.GetSafeHwnd())
        m_Input.SetWindowText(text);
    return 0;
}

LRESULT CGameChatView::OnSendFaceMessage(WPARAM wParam, LPARAM)
{
    SendFace(static_cast<int>(wParam));
    return 0;
}

BOOL CGameChatView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || static_cast<int>(header->idFrom) != m_nDisplayId || header->code != EN_LINK)
        return CGameFormView::OnNotify(wParam, lParam, pResult);
    auto* link = reinterpret_cast<ENLINK*>(lParam);
    if (pResult)
        *pResult = 0;
    if (link->msg == WM_LBUTTONDOWN) {
        CHARRANGE saved { 0, 0 };
        // The link's text can be read only through the selection, so the user's own selection is
        // saved and then restored.
        m_Display.GetSel(saved);
        CHARRANGE range = link->chrg;
        m_Display.SetSel(range);
        CString text = m_Display.GetSelText();
        m_Display.SetSel(saved);
        SendMessage(WM_CHAT_LINK_CLICK, reinterpret_cast<WPARAM>(static_cast<LPCSTR>(text)), link->chrg.cpMin);
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (link->msg == WM_LBUTTONUP && pResult)
        *pResult = 1;
    return CGameFormView::OnNotify(wParam, lParam, pResult);
}

LRESULT CGameChatView::OnLinkClick(WPARAM wParam, LPARAM)
{
    ::ReleaseCapture();
    auto text = reinterpret_cast<LPCSTR>(wParam);
    if (!text)
        return 0;
    int bSigned = 0;
    // The text shown may stand for another address, so it is looked up first; when nothing is
    // found, the text itself is opened.
    CString url = m_Display.FindLink(text, &bSigned);
    if (url.IsEmpty())
        url = text;
    std::string trimmed(Trimmed(std::string_view(url, static_cast<size_t>(url.GetLength()))));
    if (CGameApp* app = GetApp())
        app->OpenUrl(trimmed.c_str(), bSigned);
    return 0;
}

int AppendChatLine(LPCSTR lpszLine)
{
    CGameFrameWnd* frame = GetGameMainFrame();
    CGameChatView* chat = frame ? frame->GetChatView() : nullptr;
    if (!chat || !chat->GetSafeHwnd())
        return 0;
    return static_cast<int>(chat->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(lpszLine)));
}
