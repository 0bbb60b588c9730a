#include "tests/framework/ChatTestSupport.h"

#include "framework/GameMessages.h"
#include "platform/base/Process.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/framework/BodyLayout.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

using vinq::user::DesktopDriver;
using vinq::user::MessagePump;
using Body = std::vector<uint8_t>;

namespace {

constexpr UINT kChatForm = 147;
constexpr int kOwnId = 1001;

class CChatTestApp : public CStateGameApp {
public:
    CGameConnection* GetConnection() override { return connection; }
    CGameConnection* connection { nullptr };
};

// The pane of the test's own application object.
class CTestChatView : public CGameChatView {
public:
    explicit CTestChatView(CGameApp* pApp) : CGameChatView(kChatForm), m_pApp(pApp) { }
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    CGameApp* GetApp() override { return m_pApp; }

private:
    CGameApp* m_pApp;
};

// A player record of a seat or a looker.
void Seat(PlayerRecord& record, int userId, const char* name, int tableNo = 4)
{
    record.nUserId = userId;
    std::strncpy(record.szName, name, sizeof record.szName - 1);
    record.nTableNo = tableNo;
}

class ChatPaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock(5000);
        app.connection = &connection;
        app.m_nUserId = kOwnId;
        app.m_nTableNo = 4;
        std::strcpy(app.m_room.szAreaName, "测试区");
        std::strcpy(app.m_room.szDisplayName, "新手房");
        // The welcome line asks for the notice: from a loopback port nobody listens on.
        std::strcpy(app.m_room.szNoticeBase, "http://127.0.0.1:1");
        Seat(app.m_seats[0], kOwnId, "自己");
        Seat(app.m_seats[1], 1002, "对手");
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            std::lock_guard<std::mutex> lock(openedLock);
            opened.push_back(argv.back());
            return true;
        });
        frame = new CTestPaneFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 300, 420, 620)));
        app.m_pMainWnd = frame;
        pane = new CTestChatView(&app);
        ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 240), frame, 1));
        frame->m_pChat = pane;
        pane->OnInitialUpdate();
        pane->SendMessage(WM_PANE_ENTER_GAME);
        pump.Pump();
    }
    void TearDown() override
    {
        // The welcome line's notice thread reports to the frame once its refused request is
        // over; the test ends after that, never with the thread still inside the download.
        while (frame->GetNoticeJobCount() > 0) {
            pump.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        vinq::base::SetShellLaunchHook(nullptr);
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    void Type(const char* text) { pane->GetInput().SetWindowText(text); }
    std::string InputText()
    {
        CString text;
        pane->GetInput().GetWindowText(text);
        return std::string(text);
    }
    // The texts of the requests sent so far, with their codes.
    std::vector<std::pair<int, std::string>> Sent()
    {
        std::vector<std::pair<int, std::string>> sent;
        for (const auto& request : connection.sent) {
            const auto* body = reinterpret_cast<const char*>(request.body.data());
            std::string text;
            // The chat text follows the fixed head of the request.
            for (size_t at = 48; at < request.body.size() && body[at]; ++at)
                text += body[at];
            sent.emplace_back(request.code, text);
        }
        return sent;
    }
    std::string DisplayText()
    {
        CString text;
        pane->GetDisplay().GetWindowText(text);
        return std::string(text);
    }

    void SaveShot(const char* name)
    {
        pump.Pump();
        std::filesystem::path folder = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "framework";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng((folder / name).string().c_str()));
    }

    MessagePump pump;
    FaceFolder faces { 1, 2, 5 };
    CChatTestApp app;
    CScriptedConnection connection { app };
    CTestPaneFrame* frame { nullptr };
    CTestChatView* pane { nullptr };
    // The pages opened so far, once count of them were (the opener runs on its own thread).
    std::vector<std::string> OpenedOnce(size_t count, int tries = 1000)
    {
        for (int i = 0; i < tries; ++i) {
            {
                std::lock_guard<std::mutex> lock(openedLock);
                if (opened.size() >= count)
                    return opened;
            }
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessage(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> lock(openedLock);
        return opened;
    }

    std::mutex openedLock;
    std::vector<std::string> opened;
};

TEST_F(ChatPaneTest, TheWelcomeLineNamesTheAreaRoomAndTable)
{
    EXPECT_TRUE(pane->GetInput().IsWindowVisible());
    EXPECT_EQ(DisplayText(), " 欢迎来到测试区\r\n 您的位置：新手房 第5桌\r\n");
    std::vector<ChatRun> runs = RunsOf(pane->GetDisplay());
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "测试区\r");
    EXPECT_EQ(runs[1].effects, static_cast<DWORD>(CFE_BOLD));
    EXPECT_EQ(runs[1].colour, static_cast<COLORREF>(10715996));

    pane->SendMessage(WM_CHAT_CLEAR);
    app.m_room.nConfig = ROOM_CONFIG_TABLE_HIDDEN;
    pane->SendMessage(WM_PANE_ENTER_GAME);
    EXPECT_EQ(DisplayText(), " 欢迎来到测试区\r\n 您的位置：新手房 \r\n") << "a hidden table has no number";
    EXPECT_GE(frame->GetNoticeJobCount(), 1) << "then the frame fetches the notice";
}

TEST_F(ChatPaneTest, TextsAndFacesShareTheTwoSecondGate)
{
    pane->SendMessage(WM_CHAT_CLEAR);
    Type("你好");
    pane->SendChatText();
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, std::string>> { { 201210, "你好" } }));
    EXPECT_EQ(InputText(), "");
    EXPECT_EQ(DisplayText(), " 我说：你好\r\n");
    EXPECT_EQ(pane->GetInput().GetCount(), 1) << "the text joins the input's list";

    pump.Advance(1999);
    Type("again");
    pane->SendChatText();
    pane->SendFace(2);
    EXPECT_EQ(Sent().size(), 1u) << "too soon for a text or a face";
    EXPECT_EQ(InputText(), "again") << "a dropped text stays";
    pump.Advance(1);
    pane->OnSendInput();
    EXPECT_EQ(Sent().back(), (std::make_pair(201211, std::string("again"))));
    EXPECT_EQ(DisplayText(), " 我说：你好\r\n") << "the phrase request writes no echo";
    pump.Advance(2000);
    pane->SendFace(2);
    EXPECT_EQ(Sent().back(), (std::make_pair(201210, std::string("<><z=2>"))));
    pane->GetInput().ShowDropDown(TRUE);
    SaveShot("chat-input-list.png");
    pane->GetInput().ShowDropDown(FALSE);
    std::vector<ChatRun> runs = RunsOf(pane->GetDisplay());
    ASSERT_GE(runs.size(), 3u);
    const std::string said = " 我说：";
    EXPECT_EQ(runs[runs.size() - 3].text.substr(runs[runs.size() - 3].text.size() - said.size()), said);
    EXPECT_TRUE(runs[runs.size() - 2].picture) << "the face after \" 我说：\"";
}

TEST_F(ChatPaneTest, AChatCarriesSixtyOneBytesCutOnACharacter)
{
    std::string ascii(70, 'a');
    Type(ascii.c_str());
    pane->OnSendInput();
    std::string chinese = std::string(60, 'b') + "中文";
    pump.Advance(2000);
    Type(chinese.c_str());
    pane->OnSendInput();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].second, std::string(61, 'a'));
    EXPECT_EQ(Sent()[1].second, std::string(60, 'b')) << "the 61st byte would split 中";
}

TEST_F(ChatPaneTest, EnterSendsAndEscapeOpensTheFacePicker)
{
    pane->GetInput().SetFocus();
    Type("enter");
    DesktopDriver::PressKey(VK_RETURN);
    pump.Pump();
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, std::string>> { { 201211, "enter" } }));
    pane->SendMessage(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>("对手"));
    EXPECT_EQ(InputText(), "对手") << "the player list puts a name into the input";
    EXPECT_FALSE(pane->GetFacePicker().GetSafeHwnd());
    pane->GetInput().SetFocus();
    DesktopDriver::PressKey(VK_ESCAPE);
    pump.Pump();
    ASSERT_TRUE(pane->GetFacePicker().GetSafeHwnd());
    EXPECT_TRUE(pane->GetFacePicker().IsWindowVisible());
    CRect picker, button;
    pane->GetFacePicker().GetWindowRect(&picker);
    pane->GetFaceButton().GetWindowRect(&button);
    EXPECT_EQ(picker.right, button.right);
    EXPECT_EQ(picker.bottom, button.top);
    EXPECT_EQ(picker.Width(), 240);
    EXPECT_EQ(picker.Height(), 24);
}

TEST_F(ChatPaneTest, LayoutPutsTheInputAndTheFaceButtonUnderTheDisplay)
{
    CRect input;
    pane->GetInput().GetWindowRect(&input);
    int h = input.Height() ? input.Height() : 20;
    for (BOOL shown : { TRUE, FALSE }) {
        SCOPED_TRACE(shown);
        pane->ShowFaceButton(shown);
        pane->MoveWindow(0, 0, 300, 200);
        pump.Pump();
        auto rectOf = [this](CWnd& wnd) {
            CRect rect;
            wnd.GetWindowRect(&rect);
            pane->ScreenToClient(&rect);
            return rect;
        };
        EXPECT_EQ(rectOf(pane->GetDisplay()), CRect(0, 0, 300, 200 - h));
        EXPECT_EQ(rectOf(pane->GetInput()), CRect(0, 200 - h, shown ? 300 - h : 300, 200));
        EXPECT_EQ(rectOf(pane->GetFaceButton()).Width(), shown ? h : 0);
    }
}

TEST_F(ChatPaneTest, LinkClicksOpenTheTargetOrTheTextUnsignedOffTheWhitelist)
{
    pane->SendMessage(WM_CHAT_CLEAR);
    pane->ShowNotice("<l=http://other.example/pay,e=lp>充值<> see http://plain.example/x now\r\n");
    // Only the notice makes links: a player's line with the same markup shows plain text.
    pane->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>("<l=http://evil.example/,e=l>点我 www.evil.example\r\n"));
    CRichChatCtrl& display = pane->GetDisplay();
    auto press = [&](LONG index) {
        CPoint at = display.GetCharPos(index);
        display.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x + 2, at.y + 4));
        display.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 2, at.y + 4));
    };
    press(0);
    EXPECT_EQ(OpenedOnce(1), (std::vector<std::string> { "http://other.example/pay" }));
    press(12);
    EXPECT_EQ(OpenedOnce(2), (std::vector<std::string> { "http://other.example/pay", "http://plain.example/x" }));
    LONG player = display.LineIndex(1);
    press(player);
    press(player + 4);
    pump.Pump();
    EXPECT_EQ(OpenedOnce(3, 20).size(), 2u) << "the player's line opens nothing";

    // Clearing empties the text and keeps the links.
    pane->SendMessage(WM_CHAT_CLEAR);
    EXPECT_EQ(DisplayText(), "");
    int bSigned = 0;
    EXPECT_STREQ(display.FindLink("充值", &bSigned), "http://other.example/pay");
    EXPECT_EQ(bSigned, 1);
}

TEST_F(ChatPaneTest, TheFacePickerTakesNumberedReadableFacesOnce)
{
    faces.install.Platform().Write("Share/Image/face/abc.bmp", Bmp24(20, 20, [](int, int) { return RGB(1, 2, 3); }));
    faces.Write(3);
    std::filesystem::permissions(faces.DiskPath("3.bmp"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    faces.Write(7, 40);
    faces.Write(300);
    faces.install.Platform().Write("Share/Image/face/face.ini", "[Remark]\r\n2=微笑\r\n");
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kFaceButtonId, BN_CLICKED));
    CFacePickerWnd& picker = pane->GetFacePicker();
    ASSERT_TRUE(picker.GetSafeHwnd());
    // 1, 2, 5, 7 and 300; abc.bmp has no number and 3.bmp is read-only.
    std::vector<int> ids;
    for (int i = 0; i < picker.GetFaceCount(); ++i)
        ids.push_back(picker.GetFaceButton(i)->GetDlgCtrlID());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int> { 1, 2, 5, 7, 300 }));
    EXPECT_EQ(picker.GetImageList().GetImageCount(), 5) << "a wide face takes one image";
    CRect window;
    picker.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 24) << "five faces fill one row";
    EXPECT_EQ(picker.GetFaceButton(0)->GetColor(SBC_BACK_HOT), RGB(0, 0, 0));
    EXPECT_EQ(picker.GetFaceButton(0)->GetColor(SBC_BACK_NORMAL), RGB(255, 255, 255));

    EXPECT_TRUE(picker.IsWindowVisible());
    for (int i = 0; i < picker.GetFaceCount(); ++i) {
        CSkinButton* button = picker.GetFaceButton(i);
        int id = button->GetDlgCtrlID();
        // Each face's icon is its own picture, whatever the size of the faces before it.
        CRect rect;
        button->GetWindowRect(&rect);
        pump.Pump();
        uint32_t pixel = vinq::display::Desktop::Get().Snapshot().Row(rect.top + 12)[rect.left + 12] & 0xFFFFFF;
        COLORREF colour = FaceColour(id);
        EXPECT_EQ(pixel, (static_cast<uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour)) << id;
    }
    // The mouse over face 2 lights it and, after the hover time, shows its remark.
    for (int i = 0; i < picker.GetFaceCount(); ++i) {
        if (picker.GetFaceButton(i)->GetDlgCtrlID() != 2)
            continue;
        CRect rect;
        picker.GetFaceButton(i)->GetWindowRect(&rect);
        DesktopDriver::MoveTo(POINT { rect.left + 2, rect.top + 2 });
        pump.Pump();
        DesktopDriver::MoveTo(POINT { rect.left + 3, rect.top + 3 });
        pump.Advance(1000);
        EXPECT_TRUE(picker.GetFaceButton(i)->IsHover());
        uint32_t corner = vinq::display::Desktop::Get().Snapshot().Row(rect.top + 1)[rect.left + 1] & 0xFFFFFF;
        EXPECT_EQ(corner, 0u) << "the lit face's background is black";
        // The remark shows as its tooltip.
        bool tip = false;
        for (const auto& window : DesktopDriver::Tree()) {
            if (window.className == TOOLTIPS_CLASS && window.visible) {
                char text[64] = "";
                TOOLINFOA info { sizeof info, 0, picker.GetFaceButton(i)->m_hWnd, 1, {}, nullptr, text, 0 };
                ::SendMessage(window.hwnd, TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&info));
                tip = tip || std::string(text) == "微笑";
            }
        }
        EXPECT_TRUE(tip);
    }
    SaveShot("face-picker.png");
    for (int id : { 300, 5 }) {
        connection.sent.clear();
        pump.Advance(2000);
        for (int i = 0; i < picker.GetFaceCount(); ++i) {
            if (picker.GetFaceButton(i)->GetDlgCtrlID() == id)
                picker.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(picker.GetFaceButton(i)->m_hWnd));
        }
        if (id == 300) {
            EXPECT_TRUE(picker.IsWindowVisible());
            EXPECT_TRUE(Sent().empty()) << "a face above 256 does nothing";
        } else {
            EXPECT_FALSE(picker.IsWindowVisible());
            EXPECT_EQ(Sent(), (std::vector<std::pair<int, std::string>> { { 201210, "<><z=5>" } }));
        }
    }
}

TEST_F(ChatPaneTest, APaneOfLinesAsThePlayerSeesIt)
{
    // The generated faces and the face button's icon, where the hall and the program keep them.
    namespace fs = std::filesystem;
    const fs::path program(VINQ_PROGRAM_DIR);
    fs::copy(program / "platform/Share/Image/face", faces.install.Platform() / "Share/Image/face",
        fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::create_directories(faces.install.Program() / "resources");
    fs::copy_file(program / "resources/icon152.ico", faces.install.Program() / "resources/icon152.ico");
    pane->SetFaceButtonIcon(152);
    pane->SendMessage(WM_CHAT_CLEAR);
    pane->ShowNotice("<c=255,e=b>公告：<>今晚八点开赛，<l=http://127.0.0.1/join,e=lu>点击报名<>\r\n");
    Body chat = Layout(80, { { 0, 1002 }, { 48, "大家好<z=3><z=17>" } });
    pane->OnPlayerChat(chat.data(), static_cast<int>(chat.size()));
    pane->SendFace(21);
    Body reward = Layout(28, { { 0, 1002 }, { 8, 4 }, { 12, 300 }, { 16, 2300 } });
    pane->OnSafeBoxTransfer(reward.data(), static_cast<int>(reward.size()));
    PlayerRecord seat = app.m_seats[1];
    pane->OnPlayerSitDown(&seat);
    SaveShot("chat-pane.png");

    EXPECT_EQ(DisplayText(), "公告：今晚八点开赛，点击报名\r\n 对手说：大家好\r\n 我说：\r\n  对手领取了300两银子奖励到游戏, "
                             "现有2300两银子 \r\n 对手进入第5桌 \r\n");
    std::vector<ChatRun> runs = RunsOf(pane->GetDisplay());
    auto find = [&](const std::string& text) {
        for (const ChatRun& run : runs)
            if (run.text == text)
                return run;
        return ChatRun {};
    };
    EXPECT_EQ(find("点击报名").effects, static_cast<DWORD>(CFE_LINK | CFE_UNDERLINE));
    EXPECT_EQ(find("公告：").colour, static_cast<COLORREF>(255));
    size_t pictures = 0;
    for (const ChatRun& run : runs)
        pictures += run.picture;
    EXPECT_EQ(pictures, 4u) << "faces 3, 17 and 21 and the system notice's sign";
    // Face 0 stands where its tag was, at the start of the reward line.
    CRichChatCtrl& display = pane->GetDisplay();
    LONG rewardLine = display.LineIndex(3);
    CPoint sign = display.GetCharPos(rewardLine + 1);
    CPoint after = display.GetCharPos(rewardLine + 2);
    EXPECT_EQ(after.x - sign.x, 20);
}

TEST_F(ChatPaneTest, QuickPhrasesJoinTheInputsList)
{
    faces.install.Platform().Write("phrases.txt", "  快点吧  \r\n\r\nwait\n" + std::string(1100, 'x'));
    pane->LoadQuickPhrases((faces.install.PlatformRoot() + "phrases.txt").c_str());
    CComboBox& input = pane->GetInput();
    ASSERT_EQ(input.GetCount(), 4);
    CString text;
    input.GetLBText(0, text);
    EXPECT_STREQ(text, "快点吧");
    input.GetLBText(1, text);
    EXPECT_STREQ(text, "");
    input.GetLBText(3, text);
    EXPECT_EQ(text.GetLength(), 1023);
}

} // namespace
