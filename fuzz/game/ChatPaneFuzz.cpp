// The game's chat pane and the player details on random input. The first byte picks what the
// rest is: 0 a line typed into the chat (a "/" line never reaches the server), 1 a clicked link
// text (nothing is opened but an http or https address, or the folder of one of the program's
// own screenshots under "temp\"), 2 a hall player record of 320 bytes (texts without their
// NUL) for the details dialog, which must show every text within its field.
#include "fuzz/support/FuzzScratch.h"
#include "tests/game/CardRecorders.h"

#include "framework/GameMessages.h"
#include "game/ChatView.h"
#include "game/PlayerInfoDlg.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/MessagePump.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

using vinq::fuzz::Require;

namespace {

constexpr int kChatRequest = 201210;
constexpr int kPhraseRequest = 201211;

// What may be opened: web addresses, and the program's own temp folder.
std::string g_tempFolder;
std::mutex g_launchLock;
int g_launches = 0;

bool Launch(const std::vector<std::string>& argv)
{
    Require(argv.size() == 2 && argv[0] == "xdg-open");
    Require(vinq::base::IsWebAddress(argv[1]) || argv[1] == g_tempFolder);
    std::lock_guard<std::mutex> lock(g_launchLock);
    ++g_launches;
    return true;
}

struct World {
    World()
    {
        frame = new CRecordingCardFrame;
        Require(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        chat = new CChatView;
        Require(chat->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 1));
        chat->OnInitialUpdate();
        frame->m_pChat = chat;
        app.m_nUserId = 1001;
        app.m_nChairNo = 0;
        app.Seat(0, 1001, "东家");
        app.connection.connected = true;
    }
    ~World()
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
    }
    int Chats() const
    {
        int n = 0;
        for (const auto& sent : app.connection.sent)
            n += sent.code == kChatRequest || sent.code == kPhraseRequest;
        return n;
    }

    vinq::user::MessagePump pump;
    CStateCardApp app;
    CRecordingCardFrame* frame;
    CChatView* chat;
};

void TypeLine(World& world, const std::string& text)
{
    world.chat->GetInput().SetWindowText(text.c_str());
    const int before = world.Chats();
    world.chat->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kInputId, CBN_SELENDOK),
        reinterpret_cast<LPARAM>(world.chat->GetInput().m_hWnd));
    world.pump.Pump();
    if (!text.empty() && text[0] == '/')
        Require(world.Chats() == before);
}

void ShowRecord(World& world, const uint8_t* data, size_t size)
{
    PlayerRecord record {};
    std::memcpy(&record, data, std::min(size, sizeof record));
    auto* dialog = new CPlayerInfoDlg;
    Require(dialog->Create(IDD_PLAYER_INFO, world.frame));
    dialog->ShowPlayer(&record);
    const struct {
        int id;
        size_t field;
    } texts[] = {
        { CPlayerInfoDlg::IDC_INFO_NAME, sizeof record.szName },
        { CPlayerInfoDlg::IDC_INFO_NICKNAME, sizeof record.szNickName },
        { CPlayerInfoDlg::IDC_INFO_LEVEL, sizeof record.szLevelName },
        { CPlayerInfoDlg::IDC_INFO_WATCHING, PLAYER_WATCHED_NAME_SIZE },
    };
    for (const auto& t : texts) {
        CString shown;
        dialog->GetDlgItemText(t.id, shown);
        Require(static_cast<size_t>(shown.GetLength()) <= t.field);
    }
    // The object goes with its window.
    dialog->DestroyWindow();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        const std::string& scratch = vinq::fuzz::FuzzScratch("fuzz-chat-pane");
        PlatformSetPlatformRoot(scratch);
        PlatformSetProgramDirectory(scratch);
        std::filesystem::create_directories(scratch + "/temp");
        g_tempFolder = scratch + "/temp";
        std::ofstream(scratch + "/temp/vinq_1001_20261227_93005.jpg") << "jpeg";
        vinq::base::SetShellLaunchHook(Launch);
        vinq::user::SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
        vinq::user::MessagePump::UseManualClock();
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    // Texts end at their first NUL, as a window's text does.
    const std::string text(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
    World world;
    switch (data[0] % 3) {
    case 0:
        TypeLine(world, text);
        break;
    case 1:
        world.chat->SendMessage(WM_CHAT_LINK_CLICK, reinterpret_cast<WPARAM>(text.c_str()), 0);
        world.pump.Pump();
        break;
    default:
        ShowRecord(world, data + 1, size - 1);
        break;
    }
    return 0;
}
