#include "framework/DepositDlg.h"
#include "framework/GameRequests.h"
#include "framework/ProtectPwdDlg.h"
#include "framework/PwdKeypadDlg.h"
#include "framework/WithdrawDlg.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/Screenshot.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"

#include "platform/base/Profile.h"
#include "platform/display/Desktop.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers each request code with its own scripted answer.
class CSafeBoxConnection : public CScriptedConnection {
public:
    using CScriptedConnection::CScriptedConnection;
    std::map<int, Answer> answers;
    BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply,
        BOOL bWait) override
    {
        auto found = answers.find(nCode);
        answer = found == answers.end() ? Answer() : found->second;
        return CScriptedConnection::SendRequest(strError, nCode, nLength, pBody, nReplyCode, pReply, bWait);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Sent& s : sent)
            codes.push_back(s.code);
        return codes;
    }
};

CScriptedConnection::Bytes Ints(std::initializer_list<int> values)
{
    CScriptedConnection::Bytes bytes;
    for (int v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
}

int IntAt(const CScriptedConnection::Bytes& body, int offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | body[static_cast<size_t>(offset + i)];
    return static_cast<int>(v);
}

// The dialogs made modeless, with their OK reachable, and what the challenge does while it
// is open.
template <class Base> class COpenDialog : public Base {
public:
    using Base::Base;
    using Base::OnOK;
    std::function<void(HWND)> onChallenge;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && onChallenge) {
            auto act = std::move(onChallenge);
            onChallenge = nullptr;
            act(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        return Base::WindowProc(message, wParam, lParam);
    }
};
using CTestDeposit = COpenDialog<CDepositDlg>;

class CTestWithdraw : public COpenDialog<CWithdrawDlg> {
public:
    using COpenDialog::COpenDialog;
    void WithoutKeypad() { m_nKeypadTemplate = 64999; }
};

class SafeBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.m_room.nOptions = ROOM_OPTION_SILVER;
        theApp.m_room.nConfig = ROOM_CONFIG_SAFEBOX_IN_GAME;
        theApp.m_pConnection = &connection;
        vinq::user::SetMessageBoxHook([this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            boxes.push_back(std::string(text) + "|" + caption);
            return (type & MB_OKCANCEL) ? confirm : IDOK;
        });
    }
    void TearDown() override
    {
        vinq::user::SetMessageBoxHook(nullptr);
        theApp.m_pConnection = nullptr;
        theApp.m_room = RoomRecord {};
    }
    std::string Ini() const { return std::string(theApp.GetIniPath()); }
    std::string Key(const char* key)
    {
        char text[1100] = "";
        GetPrivateProfileString("DEPOSIT", key, "", text, sizeof text, Ini().c_str());
        return text;
    }
    template <class Dialog> void Open(Dialog& dialog, UINT id, const char* amount)
    {
        dialog.SetSourceName("掼蛋");
        ASSERT_TRUE(dialog.Create(id, nullptr));
        dialog.SetDlgItemText(id == IDD_DEPOSIT ? IDC_DEPOSIT_AMOUNT : IDC_WITHDRAW_AMOUNT, amount);
    }

    // Runs the dialog modally: its first idle enters the amount and presses OK, any later one
    // cancels.
    INT_PTR RunModal(CDialog& dialog, int amountBox, const char* amount)
    {
        int idles = 0;
        owner.SetHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
            if (msg != WM_ENTERIDLE || wParam != MSGF_DIALOGBOX)
                return 0;
            *handled = true;
            HWND box = reinterpret_cast<HWND>(lParam);
            if (idles++ == 0) {
                ::SetDlgItemText(box, amountBox, amount);
                ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            } else {
                ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            return 0;
        });
        INT_PTR result = dialog.DoModal();
        owner.SetHandler(nullptr);
        return result;
    }

    ScratchInstall install;
    vinq::user::RecordingWindow owner { WS_POPUP | WS_VISIBLE };
    CSafeBoxConnection connection { theApp };
    std::vector<std::string> boxes;
    int confirm { IDOK };
};

TEST_F(SafeBoxTest, AnAmountThatIsNoneGetsThePromptAndSendsNothing)
{
    for (const char* amount : { "0", "", "abc", "12abc", "-5", "99999999999", "9223372036854775808000" }) {
        boxes.clear();
        CTestDeposit deposit;
        Open(deposit, IDD_DEPOSIT, amount);
        deposit.OnOK();
        EXPECT_EQ(boxes, (std::vector<std::string> { "请输入银子数额。|掼蛋" })) << amount;
        EXPECT_TRUE(::IsWindow(deposit.GetSafeHwnd())) << amount;
        deposit.DestroyWindow();
        CTestWithdraw withdraw;
        Open(withdraw, IDD_WITHDRAW, amount);
        withdraw.OnOK();
        withdraw.DestroyWindow();
    }
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(ParseAmount(" 2147483647 "), 2147483647);
    EXPECT_EQ(ParseAmount("2147483648"), 0);
}

TEST_F(SafeBoxTest, ADepositAsksSendsAndKeepsTheAmount)
{
    connection.answers[vinq::framework::kRequestDeposit] = { CScriptedConnection::Outcome::Reply, 10, {} };
    confirm = IDCANCEL;
    CTestDeposit deposit;
    Open(deposit, IDD_DEPOSIT, "500");
    deposit.OnOK();
    EXPECT_EQ(boxes, (std::vector<std::string> { "确定要从【掼蛋】划出【500两】银子到保险箱?|掼蛋" }));
    EXPECT_TRUE(connection.sent.empty()) << "cancelled";
    deposit.DestroyWindow();
    confirm = IDOK;
    CDepositDlg modal(CWnd::FromHandle(owner.Hwnd()));
    modal.SetSourceName("掼蛋");
    EXPECT_EQ(RunModal(modal, IDC_DEPOSIT_AMOUNT, "500"), IDOK);
    ASSERT_EQ(connection.Codes(), (std::vector<int> { vinq::framework::kRequestDeposit }));
    EXPECT_EQ(boxes.back(), "银子已经存入保险箱！|掼蛋");
    EXPECT_EQ(Key("Save"), "500|");
}

TEST_F(SafeBoxTest, ARefusalWithThePermittedAmountPutsItIntoTheBox)
{
    connection.answers[vinq::framework::kRequestDeposit] = { CScriptedConnection::Outcome::Reply, 60092, Ints({ 800, 300 }) };
    CTestDeposit deposit;
    Open(deposit, IDD_DEPOSIT, "1000");
    deposit.OnOK();
    char text[32] = "";
    ::GetDlgItemText(deposit.GetSafeHwnd(), IDC_DEPOSIT_AMOUNT, text, sizeof text);
    EXPECT_STREQ(text, "500");
    EXPECT_TRUE(::IsWindow(deposit.GetSafeHwnd()));
    EXPECT_EQ(Key("Save"), "");
    deposit.DestroyWindow();
}

TEST_F(SafeBoxTest, TheHistoryKeepsSixteenDistinctAmountsNewestLast)
{
    CAmountHistory history("Save");
    for (int amount = 1; amount <= 16; ++amount)
        EXPECT_TRUE(history.Store(amount * 10, Ini().c_str()));
    EXPECT_FALSE(history.Store(50, Ini().c_str())) << "already kept";
    EXPECT_FALSE(history.Store(0, Ini().c_str()));
    EXPECT_TRUE(history.Store(170, Ini().c_str()));
    ASSERT_EQ(history.GetAmounts().size(), 16u);
    EXPECT_EQ(history.GetAmounts().front(), 20);
    EXPECT_EQ(history.GetAmounts().back(), 170);

    // A long history written elsewhere: fields that are no number are skipped, 16 stay.
    std::string text = "x|0|";
    for (int i = 1; i <= 100; ++i)
        text += std::to_string(i) + "|";
    WritePrivateProfileString("DEPOSIT", "Take", text.c_str(), Ini().c_str());
    CAmountHistory taken("Take");
    taken.Load(Ini().c_str());
    ASSERT_EQ(taken.GetAmounts().size(), 16u);
    EXPECT_EQ(taken.GetAmounts().front(), 83);
    EXPECT_EQ(taken.GetAmounts().back(), 98) << "the hundredth field is the last split";
}

TEST_F(SafeBoxTest, AWithdrawalWithoutProtectionPasswordGoesOnWithTheAnswerZero)
{
    connection.answers[vinq::framework::kRequestQuerySafeBox] = { CScriptedConnection::Outcome::Reply, 60000, {} };
    connection.answers[vinq::framework::kRequestWithdraw] = { CScriptedConnection::Outcome::Reply, 10, {} };
    CTestWithdraw withdraw;
    Open(withdraw, IDD_WITHDRAW, "300");
    withdraw.OnOK();
    ASSERT_EQ(connection.Codes(),
        (std::vector<int> { vinq::framework::kRequestQuerySafeBox, vinq::framework::kRequestWithdraw }));
    EXPECT_EQ(IntAt(connection.sent[1].body, 24), 0) << "the answer";
    EXPECT_EQ(boxes, (std::vector<std::string> { "银子已经成功划入 掼蛋|掼蛋" }));
    EXPECT_EQ(Key("Take"), "300|");

    // Any other refusal of the query stops before the challenge.
    connection.sent.clear();
    boxes.clear();
    connection.answers[vinq::framework::kRequestQuerySafeBox] = { CScriptedConnection::Outcome::Reply, 60001, {} };
    CTestWithdraw again;
    Open(again, IDD_WITHDRAW, "300");
    again.OnOK();
    EXPECT_EQ(connection.Codes(), (std::vector<int> { vinq::framework::kRequestQuerySafeBox }));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(::IsWindow(again.GetSafeHwnd()));
    again.DestroyWindow();
}

TEST_F(SafeBoxTest, TheKeypadAnswersTheChallengeWithItsShuffledDigits)
{
    connection.answers[vinq::framework::kRequestQuerySafeBox]
        = { CScriptedConnection::Outcome::Reply, 10, Ints({ 0, 123456, 0, 0, 0, 0 }) };
    connection.answers[vinq::framework::kRequestWithdraw] = { CScriptedConnection::Outcome::Reply, 10, {} };
    CTestWithdraw withdraw;
    Open(withdraw, IDD_WITHDRAW, "300");
    std::string display;
    withdraw.onChallenge = [&](HWND keypad) {
        ASSERT_NE(::GetDlgItem(keypad, IDC_KEYPAD_DISPLAY), nullptr);
        // Types 1, 2, 3, 4, 5 wherever the shuffle put them.
        for (int digit = 1; digit <= 5; ++digit) {
            for (int k = 0; k < 10; ++k) {
                char label[4] = "";
                ::GetDlgItemText(keypad, IDC_KEYPAD_FIRST_DIGIT + k, label, sizeof label);
                if (label[0] - '0' == digit)
                    ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_KEYPAD_FIRST_DIGIT + k, BN_CLICKED), 0);
            }
        }
        ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_KEYPAD_BACKSPACE, BN_CLICKED), 0);
        char text[32] = "";
        ::GetDlgItemText(keypad, IDC_KEYPAD_DISPLAY, text, sizeof text);
        display = text;
        ::UpdateWindow(keypad);
        vinq::display::Desktop::Get().Compose();
        SaveFrameworkScreenshot("keypad-175.png");
        ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_KEYPAD_CONFIRM, BN_CLICKED), 0);
    };
    withdraw.OnOK();
    EXPECT_EQ(display, "****");
    ASSERT_EQ(connection.Codes(),
        (std::vector<int> { vinq::framework::kRequestQuerySafeBox, vinq::framework::kRequestWithdraw }));
    EXPECT_EQ(IntAt(connection.sent[1].body, 24), 1234 + 12 + 3456);
}

TEST_F(SafeBoxTest, WithoutTheKeypadTemplateTheChallengeIsDialog174)
{
    connection.answers[vinq::framework::kRequestQuerySafeBox]
        = { CScriptedConnection::Outcome::Reply, 10, Ints({ 0, 123456, 0, 0, 0, 0 }) };
    connection.answers[vinq::framework::kRequestWithdraw] = { CScriptedConnection::Outcome::Reply, 1011, {} };
    CTestWithdraw withdraw(CWnd::FromHandle(owner.Hwnd()));
    withdraw.WithoutKeypad();
    withdraw.SetSourceName("掼蛋");
    std::string readBefore, readAfter;
    withdraw.onChallenge = [&](HWND challenge) {
        ASSERT_NE(::GetDlgItem(challenge, IDC_PROTECT_ANSWER), nullptr);
        HWND answer = ::GetDlgItem(challenge, IDC_PROTECT_ANSWER);
        ::SetWindowText(answer, "4702");
        char text[16] = "";
        ::GetWindowText(answer, text, sizeof text);
        readBefore = text;
        ::UpdateWindow(challenge);
        vinq::display::Desktop::Get().Compose();
        SaveFrameworkScreenshot("protect-174.png");
        ::SendMessage(challenge, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ::GetWindowText(answer, text, sizeof text);
        readAfter = text;
    };
    EXPECT_EQ(RunModal(withdraw, IDC_WITHDRAW_AMOUNT, "300"), IDCANCEL) << "refused";
    EXPECT_EQ(readBefore, "") << "the answer box gives nothing before the read";
    EXPECT_EQ(readAfter, "");
    ASSERT_EQ(connection.Codes().size(), 2u);
    EXPECT_EQ(IntAt(connection.sent[1].body, 24), 4702);
    // A refused withdrawal shows the server's text and ends the dialog.
    EXPECT_EQ(boxes, (std::vector<std::string> { "保护密码计算结果错误。|掼蛋" }));
}

TEST(PwdKeypad, TheAnswerAddsGroupsOfFourAndTheCheckCodesHalves)
{
    struct Case {
        const char* digits;
        int checkCode;
        int answer;
    };
    const Case cases[] = {
        { "1234567890123456", 12345678, 1234 + 5678 + 9012 + 3456 + 1234 + 5678 },
        { "123456", 12345678, 1234 + 56 + 1234 + 5678 },
        { "", 12345678, 1234 + 5678 },
        { "0007", 90000, 7 + 9 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPwdKeypadDlg::ComputeAnswer(c.digits, c.checkCode), c.answer) << c.digits;
}

TEST(PwdKeypad, ShufflingOneValueLeavesItAndTenValuesStayAPermutation)
{
    int one = 7;
    ShuffleInts(&one, 1);
    EXPECT_EQ(one, 7);
    int values[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    ShuffleInts(values, 10);
    std::vector<int> sorted(values, values + 10);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST(ProtectPwd, TheCheckCodeStandsInEightGlyphsWithTheSeparatorAfterTheFourth)
{
    auto layout = CProtectPwdDlg::LayoutCheckCode(123456, 10);
    // "00123456"
    const std::vector<std::pair<int, int>> expected { { 3, 10 }, { 3, 25 }, { 4, 40 }, { 5, 55 },
        { CProtectPwdDlg::kSeparatorGlyph, 74 }, { 6, 90 }, { 7, 105 }, { 8, 120 }, { 9, 135 } };
    EXPECT_EQ(layout, expected);
    // Every glyph has its 36 bytes.
    for (int glyph = 0; glyph <= CProtectPwdDlg::kSeparatorGlyph; ++glyph)
        EXPECT_NE(CProtectPwdDlg::GlyphBits(glyph), nullptr);
    EXPECT_EQ(CProtectPwdDlg::GlyphBits(14), nullptr);
}

} // namespace
