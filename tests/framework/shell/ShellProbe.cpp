#include "tests/framework/shell/ShellProbe.h"

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "platform/base/Gbk.h"
#include "platform/base/Process.h"
#include "platform/base/Settings.h"
#include "platform/mfc/HtmlView.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/framework/shell/ShellClient.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using vinq::user::DesktopDriver;

namespace shell_probe {

namespace {

const std::optional<std::string>& Folder()
{
    static const std::optional<std::string> folder = [] {
        std::optional<std::string> value = vinq::base::ReadSetting(vinq::base::Setting::ShellProbe);
        return value && !value->empty() ? value : std::nullopt;
    }();
    return folder;
}

bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

bool WriteFile(const std::string& name, const std::string& text, std::ios::openmode mode = std::ios::trunc)
{
    if (!IsPlainName(name))
        return false;
    std::ofstream out(*Folder() + "/" + name, std::ios::binary | std::ios::out | mode);
    out << text;
    return static_cast<bool>(out);
}

std::string ChatText(CRichEditCtrl& display)
{
    display.SetSel(0, -1);
    CHARRANGE all { 0, 0 };
    display.GetSel(all);
    std::string text;
    for (LONG i = 0; i < all.cpMax; ++i) {
        display.SetSel(i, i + 1);
        CString one = display.GetSelText();
        text += one.IsEmpty() ? std::string("{picture}") : std::string(one);
    }
    display.SetSel(-1, -1);
    return text;
}

std::string PlayerRows(CGamePlayerView& players)
{
    CSortListCtrl& list = players.GetList();
    CHeaderCtrl* header = list.GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 1;
    std::string rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        for (int column = 0; column < columns; ++column)
            rows += (column ? "\t" : "") + std::string(list.GetItemText(row, column));
        rows += "\n";
    }
    return rows;
}

std::string AdvertPage(CAdvertView& advert)
{
    CLinkHtmlCtrl& html = advert.GetHtmlCtrl();
    std::string text = std::string(html.GetLocationURL()) + "\n";
    const HWND browser = html.GetBrowserWindow();
    SCROLLINFO bar { sizeof bar, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0 };
    const bool shown = browser && (GetWindowLongPtr(browser, GWL_STYLE) & WS_VSCROLL) && GetScrollInfo(browser, SB_VERT, &bar);
    RECT client { 0, 0, 0, 0 };
    if (browser)
        GetClientRect(browser, &client);
    text += "view " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + ", scroll bar "
        + (shown ? std::to_string(bar.nMax + 1) + " by " + std::to_string(bar.nPage) : std::string("none")) + "\n";
    if (CHtmlDocument* document = html.GetHtmlDocument())
        for (int i = 0; i < document->GetLinkCount(); ++i)
            text += std::string(document->GetLinkText(i)) + "\t" + std::string(document->GetLinkHref(i)) + "\n";
    return text;
}

std::string Windows()
{
    std::ostringstream out;
    for (const vinq::user::WindowInfo& info : DesktopDriver::Tree())
        out << std::string(static_cast<size_t>(info.depth) * 2, ' ') << info.className << " id " << info.controlId
            << (info.visible ? " visible" : " hidden") << " (" << info.rect.left << "," << info.rect.top << ")-("
            << info.rect.right << "," << info.rect.bottom << ") " << info.text << "\n";
    return out.str();
}

std::string State(CShellFrame& frame)
{
    CGameApp* app = GetGameApp();
    if (!app)
        return {};
    CGameConnection* connection = app->GetConnection();
    std::ostringstream out;
    out << "user " << app->GetUserId() << "\ntable " << app->GetTableNo() << "\nchair " << app->GetChairNo()
        << "\nlooking on " << app->IsLookOn() << "\nconnected " << (connection && connection->IsConnected())
        << "\nplaying " << app->IsGamePlaying() << "\ntable active " << frame.IsTableActive() << "\ntick "
        << GetTickCount() << "\n";
    return out.str();
}

// The n-th face of the picker, opened as the face button opens it, clicked with the mouse.
bool ClickFace(CGameChatView& chat, int index)
{
    chat.SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kFaceButtonId, BN_CLICKED),
        reinterpret_cast<LPARAM>(chat.GetFaceButton().GetSafeHwnd()));
    CSkinButton* face = chat.GetFacePicker().GetFaceButton(index);
    if (!face || !face->GetSafeHwnd())
        return false;
    CRect client;
    face->GetClientRect(&client);
    DesktopDriver::ClickClient(face->GetSafeHwnd(), client.CenterPoint());
    return true;
}

} // namespace

bool Active() { return Folder().has_value(); }

void Install()
{
    if (!Active())
        return;
    vinq::base::SetShellLaunchHook([](const std::vector<std::string>& argv) {
        CGameApp* app = GetGameApp();
        std::string line;
        for (size_t i = 1; i < argv.size(); ++i)
            line += (i > 1 ? "\t" : "") + argv[i];
        return WriteFile("opened-" + std::to_string(app ? app->GetUserId() : 0) + ".txt", line + "\n", std::ios::app);
    });
}

BOOL Run(CShellFrame& frame, const COPYDATASTRUCT& command)
{
    if (!Active() || command.dwData != kProbeCode || !command.lpData)
        return FALSE;
    const std::string line(static_cast<const char*>(command.lpData), command.cbData);
    const size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    CGameChatView* chat = frame.GetChatView();
    CGamePlayerView* players = frame.GetPlayerView();
    CAdvertView* advert = frame.GetAdvertView();
    if (verb == "type" && chat) {
        chat->GetInput().SetFocus();
        DesktopDriver::Type(GbkToUtf8(argument));
        DesktopDriver::PressKey(VK_RETURN);
        return TRUE;
    }
    if (verb == "face" && chat)
        return ClickFace(*chat, std::atoi(argument.c_str()));
    if (verb == "link" && advert) {
        advert->GetHtmlCtrl().ClickLinkByText(argument.c_str());
        return TRUE;
    }
    if (verb == "chat" && chat)
        return WriteFile(argument, ChatText(chat->GetDisplay()));
    if (verb == "players" && players)
        return WriteFile(argument, PlayerRows(*players));
    if (verb == "advert" && advert)
        return WriteFile(argument, AdvertPage(*advert));
    if (verb == "paint") {
        frame.UpdateWindow();
        return TRUE;
    }
    if (verb == "windows")
        return WriteFile(argument, Windows());
    if (verb == "state")
        return WriteFile(argument, State(frame));
    return FALSE;
}

} // namespace shell_probe
