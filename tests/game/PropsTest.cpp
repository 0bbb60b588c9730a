// The props purchase: the record of request 220612 and its answer, the keypad of the
// protection password, the purchase flow of the buy dialog against scripted safe-box replies,
// and the result dialog's states and buttons.
#include "tests/game/CardTestSupport.h"

#include "framework/GameRequests.h"
#include "framework/HallRecords.h"
#include "game/PropsBoughtDialog.h"
#include "game/PropsDrawing.h"
#include "game/PropsRecommendDialog.h"
#include "net/DeploymentConfig.h"
#include "net/HallEnvelope.h"
#include "framework/ProtectPwdDlg.h"
#include "game/BuyPropsDlg.h"
#include "game/BuyResultDlg.h"
#include "game/PropsKeypadDlg.h"
#include "game/PropsRecords.h"
#include "platform/base/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/support/ScratchDeployment.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The pages the props features open lie below the deployment's web root.
testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);

namespace {

using Outcome = CFakeCardConnection::Outcome;

// Reads a control's text, at most 63 characters. The buffer starts empty, so a control without
// text gives an empty string.
std::string Label(HWND dialog, int id)
{
    char text[64] = "";
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Presses the key that shows the digit, wherever the shuffle put it.
void PressDigit(HWND keypad, int digit, WORD code = BN_CLICKED)
{
    // Looks through the ten digit keys by label, since their ids say nothing about the digit. The
    // code lets a test send the second click of a double-click instead of a plain one.
    for (int k = 0; k < 10; ++k)
        if (Label(keypad, IDC_PROPS_KEYPAD_FIRST_DIGIT + k) == std::to_string(digit))
            ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_PROPS_KEYPAD_FIRST_DIGIT + k, code), 0);
}

// Takes decimal digits only: any other character matches no label and presses nothing.
void TypeDigits(HWND keypad, const char* digits)
{
    for (const char* d = digits; *d; ++d)
        PressDigit(keypad, *d - '0');
}

// The buy dialog, letting a test act in the modal dialogs it opens.
class CTestBuyDlg : public CBuyPropsDlg {
public:
    using CBuyPropsDlg::CBuyPropsDlg;
    // Good for one modal dialog: it is cleared when it runs and has to be set again for the next.
    // It must also close the dialog, or the call that opened it does not return.
    std::function<void(HWND)> onModal;
    // Counts the dialogs in which an action ran; one opened with no action set is not counted.
    int modals { 0 };

protected:
    // A modal dialog sends its owner WM_ENTERIDLE once its message queue is empty, with its own
    // handle in lParam. That is the moment when the dialog is up and waiting, so the action runs
    // inside the modal loop.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && onModal) {
            ++modals;
            // Taken out before it runs, because the messages it sends can bring another
            // WM_ENTERIDLE and would start it a second time. The explicit null is needed since a
            // moved-from std::function has no promised value.
            auto act = std::move(onModal);
            onModal = nullptr;
            act(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        return CBuyPropsDlg::WindowProc(message, wParam, lParam);
    }
};

// A hall window that keeps the addresses it is asked to open.
class FakeHall {
public:
    FakeHall()
    {
        // The handler keeps a pointer to this object, so a FakeHall has to stay where it was made.
        m_window.SetHandler([this](HWND, UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The message is tested first: only with WM_COPYDATA does lParam point to a
            // COPYDATASTRUCT, and the || keeps dwData from being read otherwise.
            if (message != WM_COPYDATA || copy->dwData != HALL_DATA_OPEN_URL)
                return 0;
            // A record is kept only if its size fits and it decodes; otherwise the test finds its
            // page missing. An address whose nFlag is not 1 gets a suffix, so it cannot pass for
            // the expected one.
            HallUrlRecord record {};
            if (copy->cbData == sizeof record
                && DecodeHallData(sizeof record, static_cast<const BYTE*>(copy->lpData), reinterpret_cast<BYTE*>(&record)))
                pages.push_back(std::string(record.szUrl) + (record.nFlag == 1 ? "" : " unflagged"));
            *handled = true;
            return 1;
        });
    }
    HWND Hwnd() const { return m_window.Hwnd(); }
    // The pages below the web root.
    std::vector<std::string> Pages() const
    {
        // The root is cut off, so that root + \"game/?cm=19\" reads as \"game/?cm=19\" and the
        // tests need not know the deployment's address. An address that does not begin with the
        // root is marked, so it cannot match an expected page.
        const std::string root = vinq::net::TheDeploymentConfig().webRoot;
        std::vector<std::string> found;
        for (const std::string& page : pages)
            found.push_back(page.rfind(root, 0) == 0 ? page.substr(root.size()) : "elsewhere " + page);
        return found;
    }
    std::vector<std::string> pages;

private:
    vinq::user::RecordingWindow m_window;
};

// The hall window of an application.
struct HallOf : CStateCardApp {
    // Naming the member through the derived class gives access to it where CStateCardApp keeps it
    // from outsiders. The resulting pointer belongs to the base class, so it works on any
    // CStateCardApp and not just on a HallOf.
    static HWND& Of(CStateCardApp& app) { return app.*(&HallOf::m_hHallWnd); }
};

// The keypad with its typed digits in view.
class CTestKeypad : public CPropsKeypadDlg {
public:
    using CPropsKeypadDlg::CPropsKeypadDlg;
    // Looks at the whole buffer, not just its first character: a string emptied by a leading NUL
    // would still hold the remaining digits in memory.
    bool TypedIsWiped() const
    {
        for (char c : m_szTyped)
            if (c)
                return false;
        return true;
    }
};

// The member price is four fifths of the normal one: 18000 gives 14400 and 38000 gives 30400. An
// unknown id costs 0 and has no entry, so a price of 0 must not be taken for a free item.
TEST(PropsRecords, PricesByPropsAndMemberBit)
{
    EXPECT_EQ(PropsPrice(PROPS_CLEAR_NEGATIVE, FALSE), 18000);
    EXPECT_EQ(PropsPrice(PROPS_CLEAR_NEGATIVE, TRUE), 14400);
    EXPECT_EQ(PropsPrice(PROPS_LIFT_TO_30, FALSE), 38000);
    EXPECT_EQ(PropsPrice(PROPS_LIFT_TO_30, TRUE), 30400);
    EXPECT_EQ(PropsPrice(3, FALSE), 0);
    EXPECT_EQ(PropsPrice(0, TRUE), 0);
    EXPECT_EQ(FindProps(3), nullptr);
}

TEST(PropsRecords, AnAnswerIsReadWithinItsBodyAndItsTextsEndInTheirFields)
{
    // The body is filled by byte offset and not through the struct, so the test also pins the
    // layout: user at 4, props at 24, result text from 44 to 299, score at 300, level name from
    // 304 to 319.
    Bytes body(sizeof(PropsPurchaseRecord), 0);
    PutInt(body, 4, 1001);
    PutInt(body, 24, 2);
    // 128 two-byte characters fill the 256 bytes without a NUL.
    std::string text;
    while (text.size() < 256)
        text += "银";
    std::memcpy(&body[44], text.data(), 256);
    PutInt(body, 300, 30);
    std::memcpy(&body[304], "abcdefghijklmnop", 16);
    PropsPurchaseRecord record = ReadPropsAnswer(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(record.nUserId, 1001);
    EXPECT_EQ(record.nPropsId, 2);
    EXPECT_EQ(record.nScore, 30);
    // The field has 256 bytes and needs one for the NUL. Of the 255 left, 127 two-byte characters
    // use 254, and half of another must not be kept.
    EXPECT_EQ(std::strlen(record.szResult), 254u) << "cut before the character that would not fit";
    EXPECT_EQ(std::string(record.szLevelName), "abcdefghijklmno");

    // A short body: the rest reads as zeros.
    record = ReadPropsAnswer(body.data(), 28);
    // 28 bytes just reach the end of the props id at 24 to 27; the password begins at 28 and is
    // already outside.
    EXPECT_EQ(record.nPropsId, 2);
    EXPECT_EQ(record.nPassword, 0);
    EXPECT_EQ(record.szResult[0], '\0');
    // A null body reads as zeros even when a full length is given with it.
    EXPECT_EQ(ReadPropsAnswer(nullptr, 324).nUserId, 0);
}

// The limit is the largest 32-bit int: 2147483647 passes and one more does not. No digits at all
// count as 0 and in range.
TEST(PropsKeypad, TheDigitsBecomeThePasswordOnlyWithinTheField)
{
    const struct {
        const char* digits;
        BOOL inRange;
        int password;
    } cases[] = {
        { "", TRUE, 0 },
        { "0042", TRUE, 42 },
        { "2147483647", TRUE, 2147483647 },
        { "2147483648", FALSE, 0 },
        { "9999999999999999", FALSE, 0 },
    };
    for (const auto& c : cases) {
        // Starts at a value no row expects, so a refused input has to write the 0 itself.
        int password = -5;
        EXPECT_EQ(CPropsKeypadDlg::ParsePassword(c.digits, password), c.inRange) << c.digits;
        EXPECT_EQ(password, c.password) << c.digits;
    }
}

class PropsKeypadTest : public testing::Test {
protected:
    // Runs the keypad modally; the action acts in it while it is open.
    INT_PTR Run(CTestKeypad& keypad, const std::function<void(HWND)>& act)
    {
        // The owner window gets the keypad's WM_ENTERIDLE, and this handler uses it to act inside
        // the modal loop, as the test buy dialog does.
        owner.SetHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
            if (msg != WM_ENTERIDLE || wParam != MSGF_DIALOGBOX || acted)
                return 0;
            *handled = true;
            // Set before the action, whose own messages may cause another idle message. Nothing
            // resets it, so one fixture can serve a single Run.
            acted = true;
            act(reinterpret_cast<HWND>(lParam));
            return 0;
        });
        INT_PTR result = keypad.DoModal();
        // The handler refers to this call's parameters and must be gone before they are.
        owner.SetHandler(nullptr);
        return result;
    }

    vinq::user::RecordingWindow owner { WS_POPUP | WS_VISIBLE };
    bool acted { false };
};

// The action only gathers positions and texts while the keypad is open; they are compared after it
// has closed, when its controls no longer exist.
TEST_F(PropsKeypadTest, KeysStandByTheFormulaAndTypeTheDigitsOnTheirLabels)
{
    CTestKeypad keypad(CWnd::FromHandle(owner.Hwnd()));
    std::vector<CRect> keys;
    std::set<std::string> labels;
    std::string echo, afterBackspaceOnEmpty, afterDoubleClick;
    CRect client, display;
    const INT_PTR result = Run(keypad, [&](HWND box) {
        ::GetClientRect(box, &client);
        // The twelve keys have consecutive ids, and only the first ten carry digits.
        for (int i = 0; i < 12; ++i) {
            CRect key;
            HWND button = ::GetDlgItem(box, IDC_PROPS_KEYPAD_FIRST_DIGIT + i);
            ::GetWindowRect(button, &key);
            ::ScreenToClient(box, reinterpret_cast<POINT*>(&key.left));
            ::ScreenToClient(box, reinterpret_cast<POINT*>(&key.right));
            keys.push_back(key);
            if (i < 10)
                labels.insert(Label(box, IDC_PROPS_KEYPAD_FIRST_DIGIT + i));
        }
        HWND field = ::GetDlgItem(box, IDC_PROPS_KEYPAD_DISPLAY);
        ::GetWindowRect(field, &display);
        ::ScreenToClient(box, reinterpret_cast<POINT*>(&display.left));
        ::ScreenToClient(box, reinterpret_cast<POINT*>(&display.right));
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDC_PROPS_KEYPAD_BACKSPACE, BN_CLICKED), 0);
        afterBackspaceOnEmpty = Label(box, IDC_PROPS_KEYPAD_DISPLAY);
        // 7 and the second click of a double-click give 77, then 12345 makes 7712345. One
        // backspace, itself sent as a double-click, leaves 771234, six digits and six stars.
        PressDigit(box, 7, BN_CLICKED);
        PressDigit(box, 7, BN_DOUBLECLICKED);
        afterDoubleClick = Label(box, IDC_PROPS_KEYPAD_DISPLAY);
        TypeDigits(box, "12345");
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDC_PROPS_KEYPAD_BACKSPACE, BN_DOUBLECLICKED), 0);
        echo = Label(box, IDC_PROPS_KEYPAD_DISPLAY);
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDC_PROPS_KEYPAD_CONFIRM, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDOK);
    const int w = client.Width(), h = client.Height();
    ASSERT_EQ(keys.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // Four columns of 34 px keys with margins of 14; the 164 is 4 * 34 + 2 * 14, and what is
        // left is shared by three gaps. At a width of 314 the gaps are 50, the columns start at
        // 14, 98, 182 and 266, and the last ends at 300.
        EXPECT_EQ(keys[i].left, (i % 4) * ((w - 164) / 3 + 34) + 14) << i;
        // Three rows below the display; the 170 is 3 * 34 plus 56 above and 12 below, with the
        // rest split over two gaps.
        EXPECT_EQ(keys[i].top, (i / 4) * ((h - 170) / 2 + 34) + 56) << i;
        EXPECT_EQ(keys[i].Width(), 34);
        EXPECT_EQ(keys[i].Height(), 34);
    }
    EXPECT_EQ(display, CRect(14, 12, w - 14, 44));
    // The labels were collected in a set, so a digit shown on two keys would leave it short.
    EXPECT_EQ(labels, (std::set<std::string> { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" }));
    EXPECT_EQ(afterBackspaceOnEmpty, "");
    EXPECT_EQ(afterDoubleClick, "**") << "the second click of a double-click counts";
    EXPECT_EQ(echo, "******");
    EXPECT_TRUE(keypad.IsPasswordInRange());
    EXPECT_EQ(keypad.GetPassword(), 771234);
    EXPECT_TRUE(keypad.TypedIsWiped());
}

// Of the 17 digits typed, 16 are kept and echoed. Their value is far beyond an int, so the keypad
// closes with a password of 0 and the range flag off; a caller has to ask for the flag, since 0 is
// also a valid entry.
TEST_F(PropsKeypadTest, TheSeventeenthDigitIsIgnoredAndAValueBeyondTheFieldIsNoPassword)
{
    CTestKeypad keypad(CWnd::FromHandle(owner.Hwnd()));
    std::string echo;
    Run(keypad, [&](HWND box) {
        TypeDigits(box, "98765432109876543");
        echo = Label(box, IDC_PROPS_KEYPAD_DISPLAY);
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(echo, std::string(16, '*'));
    EXPECT_FALSE(keypad.IsPasswordInRange());
    EXPECT_EQ(keypad.GetPassword(), 0);
    EXPECT_TRUE(keypad.TypedIsWiped());
}

// The buy dialog of a table: the own user 1001 on chair 1, scripted safe-box replies.
class PropsPurchaseTest : public CardTableFixture {
protected:
    void SetUp() override
    {
        CardTableFixture::SetUp();
        // The flow pauses after each safe-box request; the real clock lets the pauses end.
        PlatformClock::UseReal();
        // Stands in for the message box, which would otherwise stop the test until someone
        // answered it. The text is kept and OK returned at once.
        vinq::user::SetMessageBoxHook([this](HWND, LPCSTR text, LPCSTR, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        result.SetTitle("购买结果");
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it goes before the rest is taken down.
        vinq::user::SetMessageBoxHook(nullptr);
        CardTableFixture::TearDown();
    }
    // Gives the dialog the fixture's result dialog; a test that wants another sets it afterwards.
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void Open(CTestBuyDlg& dialog, int propsId)
    {
        dialog.SetPropsId(propsId);
        dialog.SetResultDialog(&result);
        ASSERT_TRUE(dialog.CreatePopup(frame));
        dialog.ShowWindow(SW_SHOW);
    }
    // Prepares both replies of the purchase flow. By the table below, query code 10 leads to the
    // keypad, 60000 to a purchase without a password and 60001 to a failure. The silver is the
    // second int of the opening reply.
    void ScriptSafeBox(int queryCode, int openCode, int silver)
    {
        app.connection.AnswerFor(vinq::framework::kRequestQuerySafeBox)
            = { Outcome::Reply, queryCode, Ints({ 0, 4702, 0, 0, 0, 0 }) };
        app.connection.AnswerFor(vinq::framework::kRequestOpenSafeBox)
            = { Outcome::Reply, openCode, Ints({ kOwnUser, silver, 0, 0, 0, 0, 0, 0 }) };
    }
    // Picks the purchases out of all that was sent, in sending order, so the safe-box requests
    // before them do not disturb the counts.
    std::vector<CFakeCardConnection::Sent> Purchases() const
    {
        std::vector<CFakeCardConnection::Sent> found;
        for (const auto& s : app.connection.sent)
            if (s.code == vinq::game::kRequestPropsPurchase)
                found.push_back(s);
        return found;
    }
    // The request bytes the own client sends, from the layout.
    Bytes Expected(int propsId, int password, int member, int source) const
    {
        // Starts from zeros, so comparing whole bodies also checks that the fields not set here go
        // out as 0.
        Bytes body(324, 0);
        PutInt(body, 4, kOwnUser);
        PutInt(body, 8, kRoomId);
        PutInt(body, 12, kTableNo);
        PutInt(body, 16, kOwnChair);
        PutInt(body, 24, propsId);
        PutInt(body, 28, password);
        PutInt(body, 32, member);
        PutInt(body, 36, source);
        return body;
    }
    CBuyResultDlg result;
    std::vector<std::string> boxes;
};

// Each row is one way through the flow, up to a purchase, a message box, a result or a silent end.
// The silver only has to reach the price: 18000 buys for 18000, while a member with 30399 is 1
// short of 30400. A purchase without a password carries -1, which sets it apart from a typed 0.
TEST_F(PropsPurchaseTest, TheFlowAsksChecksAndSendsAsTheSafeBoxAnswers)
{
    // Filler for the rows that send nothing, where the password is not compared.
    const int kPassword = 0;
    const struct {
        const char* name;
        int lookOn;
        int queryCode;
        // Also null in rows where no keypad is expected.
        const char* typed; // null cancels the keypad
        int openCode;
        int silver;
        int propsId;
        int member;
        bool sent;
        int password;
        // Null expects no message box, \"*\" exactly one with any text, and anything else that
        // very text.
        const char* box;
        PropsResultState state;
        const char* message;
    } cases[] = {
        { "looker", 1, 10, "1", 10, 99999, 1, 0, false, kPassword, nullptr, PROPS_RESULT_NONE, "" },
        { "no password", 0, 60000, nullptr, 10, 18000, 1, 0, true, -1, nullptr, PROPS_RESULT_NONE, "" },
        { "query failed", 0, 60001, nullptr, 10, 18000, 1, 0, false, kPassword, "*", PROPS_RESULT_NONE, "" },
        { "keypad cancelled", 0, 10, nullptr, 10, 18000, 1, 0, false, kPassword, nullptr, PROPS_RESULT_NONE, "" },
        { "safe box failed", 0, 10, "7", 60001, 18000, 1, 0, false, kPassword,
            "获取保险箱银两失败，请重试或联系Zorvu客服。", PROPS_RESULT_NONE, "" },
        { "shortfall", 0, 10, "7", 10, 10000, 1, 0, false, kPassword, nullptr, PROPS_RESULT_SHORTFALL,
            "保险箱银两不足（差8000两），请充值后重试！" },
        { "equal silver", 0, 10, "2580", 10, 18000, 1, 0, true, 2580, nullptr, PROPS_RESULT_NONE, "" },
        { "member short by one", 0, 10, "7", 10, 30399, 2, 1, false, kPassword, nullptr, PROPS_RESULT_SHORTFALL,
            "保险箱银两不足（差1两），请充值后重试！" },
        { "member price", 0, 10, "13", 10, 30400, 2, 1, true, 13, nullptr, PROPS_RESULT_NONE, "" },
        { "beyond the field", 0, 10, "2147483648", 10, 99999, 1, 0, false, kPassword, nullptr, PROPS_RESULT_PASSWORD,
            "密码输入错误或今日使用银子达上限，请重试或联系Zorvu客服！" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.connection.sent.clear();
        frame->boxTexts.clear();
        boxes.clear();
        app.m_bLookOn = c.lookOn;
        // Bit 1 of the seat's flags marks the member, who is charged the lower price.
        app.m_seats[kOwnChair].nFlags = c.member ? 1 : 0;
        ScriptSafeBox(c.queryCode, c.openCode, c.silver);
        // A result dialog for this row alone, so its state cannot come from an earlier one.
        // Declared before the buy dialog, it also outlives it.
        CBuyResultDlg fresh;
        CTestBuyDlg dialog("负分清零");
        Open(dialog, c.propsId);
        dialog.SetResultDialog(&fresh);
        dialog.onModal = [&](HWND keypad) {
            if (!c.typed) {
                ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            TypeDigits(keypad, c.typed);
            ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_PROPS_KEYPAD_CONFIRM, BN_CLICKED), 0);
        };
        // Runs the whole flow, keypad included, before it returns; the checks below need no
        // further messages.
        dialog.OnBuyProps();
        const auto purchases = Purchases();
        ASSERT_EQ(purchases.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(purchases[0].body, Expected(c.propsId, c.password, c.member, PROPS_SOURCE_BAR));
            // The purchase is sent without waiting for its answer. The dialog therefore stays in
            // its waiting state with the buy button off, which prevents a second purchase
            // meanwhile.
            EXPECT_FALSE(purchases[0].wait);
            EXPECT_TRUE(dialog.IsWaiting());
            EXPECT_FALSE(dialog.GetDlgItem(IDC_BUY_PROPS_BUY)->IsWindowEnabled());
        } else {
            EXPECT_FALSE(dialog.IsWaiting());
        }
        // A looker is turned away before the safe box is asked, so nothing at all has been sent.
        if (c.lookOn) {
            EXPECT_EQ(frame->boxTexts, (std::vector<std::string> { "旁观无法购买道具。" }));
            EXPECT_EQ(app.connection.sent.size(), 0u);
        }
        if (c.box && std::string(c.box) == "*")
            EXPECT_EQ(boxes.size(), 1u);
        else if (c.box)
            EXPECT_EQ(boxes, (std::vector<std::string> { c.box }));
        else
            EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(fresh.GetState(), c.state);
        if (c.state != PROPS_RESULT_NONE) {
            EXPECT_EQ(std::string(fresh.GetMessage()), c.message);
            EXPECT_TRUE(fresh.IsWindowVisible());
        }
        // The keypad opens only after query code 10 and not for a looker.
        EXPECT_EQ(dialog.modals, c.queryCode == 10 && !c.lookOn ? 1 : 0);
    }
    app.m_bLookOn = 0;
}

// No answer to the purchase arrives here, so the timer alone has to free the button. Its message
// is sent directly instead of waiting for the real time to pass; the second purchase then proves
// that the flow is open again.
TEST_F(PropsPurchaseTest, TheWaitEndsByItsTimerAndTheButtonCanBuyAgain)
{
    ScriptSafeBox(60000, 10, 50000);
    CTestBuyDlg dialog("积分跃龙门");
    Open(dialog, PROPS_LIFT_TO_30);
    dialog.OnBuyProps();
    ASSERT_TRUE(dialog.IsWaiting());
    CWnd* buy = dialog.GetDlgItem(IDC_BUY_PROPS_BUY);
    EXPECT_FALSE(buy->IsWindowEnabled());
    dialog.SendMessage(WM_TIMER, PROPS_WAIT_TIMER);
    EXPECT_FALSE(dialog.IsWaiting());
    EXPECT_TRUE(buy->IsWindowEnabled());
    dialog.OnBuyProps();
    EXPECT_EQ(Purchases().size(), 2u);
}

// With no keypad to be had, the flow falls back on a dialog with an edit field instead of giving
// up. The number typed there has to reach the same place in the request.
TEST_F(PropsPurchaseTest, WithoutTheKeypadTemplateDialog174AsksForThePassword)
{
    ScriptSafeBox(10, 10, 18000);
    CTestBuyDlg dialog("负分清零");
    Open(dialog, PROPS_CLEAR_NEGATIVE);
    // An id with no dialog template behind it, so the keypad cannot be created.
    dialog.SetKeypadTemplate(64999);
    dialog.onModal = [](HWND challenge) {
        ASSERT_NE(::GetDlgItem(challenge, IDC_PROTECT_ANSWER), nullptr);
        ::SetWindowText(::GetDlgItem(challenge, IDC_PROTECT_ANSWER), "4702");
        ::SendMessage(challenge, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    dialog.OnBuyProps();
    const auto purchases = Purchases();
    ASSERT_EQ(purchases.size(), 1u);
    // Offset 28 is the password's place in the body, as in Expected.
    EXPECT_EQ(IntAt(purchases[0].body, 28), 4702);
}

// Each row shows one failed answer, checks the buttons and presses one. The same text gives the
// recharge button when the silver is known and a plain confirm when it is -1.
TEST_F(PropsPurchaseTest, TheResultShowsTheButtonsOfItsStateAndOpensThePagesThroughTheHall)
{
    FakeHall hall;
    HallOf::Of(app) = hall.Hwnd();
    const struct {
        const char* text;
        int silver;
        bool recharge;
        bool link;
        int press;
        std::vector<std::string> pages;
        // Whether the window still exists after the press. Those that open a page by the recharge
        // button or the link leave it up; confirm and close destroy it.
        bool stays;
    } cases[] = {
        { "银子不够。", 10000, true, false, IDC_RESULT_RECHARGE, { "game/?cm=19" }, true },
        { "银子不够。", -1, false, false, IDC_RESULT_CONFIRM, {}, false },
        { "保护密码不能为空！", -1, false, true, IDC_RESULT_FORGOT_PASSWORD, { "securepwd_modify.html" }, true },
        { "扣除支付金额失败，请重试！", -1, false, false, IDC_RESULT_CONFIRM, { "securepwd_modify.html" }, false },
        { "其他", -1, false, false, IDC_RESULT_CLOSE, {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hall.pages.clear();
        PropsPurchaseRecord record {};
        record.nPropsId = PROPS_CLEAR_NEGATIVE;
        GbkCopyField(record.szResult, sizeof record.szResult, c.text);
        result.ShowBuyResult(&record, c.silver);
        ASSERT_TRUE(result.IsWindowVisible());
        // The !! turns the BOOL into a bool, so that it compares with the expected value whatever
        // non-zero number comes back.
        EXPECT_EQ(!!result.GetDlgItem(IDC_RESULT_RECHARGE)->IsWindowVisible(), c.recharge);
        // Recharge and confirm exclude each other.
        EXPECT_EQ(!!result.GetDlgItem(IDC_RESULT_CONFIRM)->IsWindowVisible(), !c.recharge);
        EXPECT_EQ(!!result.GetDlgItem(IDC_RESULT_FORGOT_PASSWORD)->IsWindowVisible(), c.link);
        // The link is a static control, so its click arrives as STN_CLICKED with the control's
        // handle in lParam.
        if (c.press == IDC_RESULT_FORGOT_PASSWORD)
            result.SendMessage(WM_COMMAND, MAKEWPARAM(c.press, STN_CLICKED),
                reinterpret_cast<LPARAM>(result.GetDlgItem(c.press)->GetSafeHwnd()));
        else
            result.SendMessage(WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED));
        EXPECT_EQ(hall.Pages(), c.pages);
        EXPECT_EQ(result.GetSafeHwnd() != nullptr, c.stays);
    }
    // A later answer creates the window again and replaces what was shown.
    PropsPurchaseRecord success {};
    success.nPropsId = PROPS_LIFT_TO_30;
    success.bSuccess = 1;
    result.ShowBuyResult(&success, -1);
    EXPECT_TRUE(result.IsWindowVisible());
    EXPECT_EQ(result.GetState(), PROPS_RESULT_SUCCESS);
    // A null record changes nothing: the success shown before stays.
    result.ShowBuyResult(nullptr, -1);
    EXPECT_EQ(result.GetState(), PROPS_RESULT_SUCCESS);
    // The hall window dies with this test, so the application must not keep its handle.
    HallOf::Of(app) = nullptr;
}

// The offer runs the same purchase flow as the buy dialog; its request differs in the source
// field. Closing the offer ends the wait and destroys the window, so showing it again brings an
// enabled button.
TEST_F(PropsPurchaseTest, TheRecommendationBuysWithItsOwnSourceAndButton)
{
    ScriptSafeBox(60000, 10, 40000);
    app.m_seats[kOwnChair].nFlags = 1;
    PropsRecommendDialog offer;
    offer.SetPropsId(PROPS_LIFT_TO_30);
    offer.ShowOffer(&result);
    ASSERT_TRUE(offer.IsWindowVisible());
    EXPECT_EQ(::GetWindow(offer.GetSafeHwnd(), GW_OWNER), frame->GetSafeHwnd()) << "a popup of the main window";
    offer.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECOMMEND_BUY, BN_CLICKED));
    const auto purchases = Purchases();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].body, Expected(PROPS_LIFT_TO_30, -1, 1, PROPS_SOURCE_RECOMMEND));
    EXPECT_TRUE(offer.IsWaiting());
    EXPECT_FALSE(offer.GetDlgItem(IDC_RECOMMEND_BUY)->IsWindowEnabled());
    offer.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECOMMEND_CLOSE, BN_CLICKED));
    EXPECT_FALSE(offer.IsWaiting());
    EXPECT_EQ(offer.GetSafeHwnd(), nullptr);
    // Shown again, it is made again.
    offer.ShowOffer(&result);
    EXPECT_TRUE(offer.IsWindowVisible());
    EXPECT_TRUE(offer.GetDlgItem(IDC_RECOMMEND_BUY)->IsWindowEnabled());
    app.m_seats[kOwnChair].nFlags = 0;
}

// The two larger popups are 378 by 186 and the two smaller 226 by 135, each 10 px from the main
// window's right and bottom edges: 388 - 10 is 378 and 196 - 10 is 186.
TEST_F(PropsPurchaseTest, EachPopupSitsAtTheMainWindowsCornerAndDragsByItsTopStripOnly)
{
    CRect main;
    frame->GetWindowRect(&main);
    CTestBuyDlg buy("负分清零");
    Open(buy, PROPS_CLEAR_NEGATIVE);
    PropsPurchaseRecord record {};
    record.nPropsId = PROPS_CLEAR_NEGATIVE;
    result.ShowBuyResult(&record, -1);
    PropsRecommendDialog offer;
    offer.SetPropsId(PROPS_CLEAR_NEGATIVE);
    offer.ShowOffer(&result);
    PropsBoughtDialog bought;
    bought.SetPropsId(PROPS_CLEAR_NEGATIVE);
    bought.ShowSuccess(frame);
    const struct {
        const char* name;
        CWnd* popup;
        CRect place;
        // The height of the strip at the top that drags the window.
        int strip;
        int close;
    } popups[] = {
        { "buy", &buy, CRect(main.right - 388, main.bottom - 196, main.right - 10, main.bottom - 10), 28,
            IDC_BUY_PROPS_CLOSE },
        { "result", &result, CRect(main.right - 388, main.bottom - 196, main.right - 10, main.bottom - 10), 28,
            IDC_RESULT_CLOSE },
        { "offer", &offer, CRect(main.right - 236, main.bottom - 145, main.right - 10, main.bottom - 10), 26,
            IDC_RECOMMEND_CLOSE },
        { "bought", &bought, CRect(main.right - 236, main.bottom - 145, main.right - 10, main.bottom - 10), 26,
            IDC_BOUGHT_CLOSE },
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        CRect place;
        p.popup->GetWindowRect(&place);
        EXPECT_EQ(place, p.place);
        EXPECT_TRUE(p.popup->GetExStyle() & WS_EX_LAYERED);
        // WM_NCHITTEST takes screen coordinates, so the popup's corner is added to the point.
        auto hit = [&](int x, int y) {
            return p.popup->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(place.left + x, place.top + y));
        };
        EXPECT_EQ(hit(100, 0), HTCAPTION);
        // The last row of the strip still drags and the next does not: with a strip of 28, y 27 is
        // caption and y 28 client.
        EXPECT_EQ(hit(100, p.strip - 1), HTCAPTION);
        EXPECT_EQ(hit(100, p.strip), HTCLIENT);
        EXPECT_EQ(hit(5, 100), HTCLIENT);
        // The small close button's caption fits inside its border.
        CWnd* close = p.popup->GetDlgItem(p.close);
        ASSERT_NE(close, nullptr);
        CString caption;
        close->GetWindowText(caption);
        CRect inside;
        close->GetClientRect(&inside);
        CClientDC dc(close);
        // The width depends on the font, so the button's own is selected for the measurement and
        // the old one put back before the DC goes.
        CFont* old = dc.SelectObject(close->GetFont());
        EXPECT_LE(dc.GetTextExtent(caption).cx, inside.Width() - 4) << caption;
        dc.SelectObject(old);
    }
}

// Short prices count in units of 10000, so 18000 reads 1.8 and 30400 reads 3.04. They are texts of
// their own beside the amounts PropsPrice gives, so a changed price has to be changed in both.
TEST(PropsRecords, ThePricesTheRecommendationShows)
{
    const struct {
        int propsId;
        const char* normal;
        const char* member;
    } cases[] = { { PROPS_CLEAR_NEGATIVE, "1.8", "1.44" }, { PROPS_LIFT_TO_30, "3.8", "3.04" } };
    for (const auto& c : cases) {
        const PropsInfo* props = FindProps(c.propsId);
        ASSERT_NE(props, nullptr);
        EXPECT_STREQ(props->lpszShortPrice, c.normal);
        EXPECT_STREQ(props->lpszShortMemberPrice, c.member);
    }
}

// Success wins over any text. A shortfall needs the exact text, its full stop included, and a
// known silver: 0 is known, -1 is not. The missing amount uses the price for the member flag, so
// 10000 is 8000 short of 18000 but 4400 short of 14400. A text that matches nothing is shown as it
// came.
TEST(PropsResult, StatesByTheExactTextAndTheKnownSilver)
{
    const struct {
        int success;
        const char* text;
        int silver;
        int propsId;
        BOOL member;
        PropsResultState state;
        const char* message;
    } cases[] = {
        { 1, "", -1, 1, FALSE, PROPS_RESULT_SUCCESS, "" },
        { 1, "银子不够。", 100, 2, FALSE, PROPS_RESULT_SUCCESS, "银子不够。" },
        { 0, "银子不够。", -1, 1, FALSE, PROPS_RESULT_FAILED, "银子不够。" },
        { 0, "银子不够。", 10000, 1, FALSE, PROPS_RESULT_SHORTFALL, "保险箱银两不足（差8000两），请充值后重试！" },
        { 0, "银子不够。", 10000, 1, TRUE, PROPS_RESULT_SHORTFALL, "保险箱银两不足（差4400两），请充值后重试！" },
        { 0, "银子不够。", 0, 2, TRUE, PROPS_RESULT_SHORTFALL, "保险箱银两不足（差30400两），请充值后重试！" },
        { 0, "银子不够", 10000, 1, FALSE, PROPS_RESULT_FAILED, "银子不够" },
        { 0, "保护密码与登记的不匹配", -1, 1, FALSE, PROPS_RESULT_PASSWORD,
            "密码输入错误或今日使用银子达上限，请重试或联系Zorvu客服！" },
        { 0, "保护密码不能为空！", -1, 2, FALSE, PROPS_RESULT_PASSWORD,
            "密码输入错误或今日使用银子达上限，请重试或联系Zorvu客服！" },
        { 0, "扣除支付金额失败，请重试！", -1, 1, FALSE, PROPS_RESULT_DAILY_LIMIT,
            "您今天使用银两将超过200万两，请设置保护密码后再进行购买。" },
        { 0, "本日购买已达上限", -1, 1, FALSE, PROPS_RESULT_FAILED, "本日购买已达上限" },
    };
    for (const auto& c : cases) {
        PropsPurchaseRecord record {};
        record.bSuccess = c.success;
        record.nPropsId = c.propsId;
        GbkCopyField(record.szResult, sizeof record.szResult, c.text);
        CString message;
        EXPECT_EQ(CBuyResultDlg::ResultState(record, c.silver, c.member, message), c.state) << c.text;
        EXPECT_EQ(std::string(message), c.message) << c.text;
    }
}

} // namespace

namespace {

// RDW_UPDATENOW paints the window and its children before the call returns, so a picture taken
// next shows the finished drawing.
void Paint(CWnd& window)
{
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// "成为会员" follows the member price, its discount badge and member mark on their line.
TEST_F(PropsPurchaseTest, TheMemberLinkStandsRightOfTheBadgeAndTheMark)
{
    for (int propsId : { PROPS_CLEAR_NEGATIVE, PROPS_LIFT_TO_30 }) {
        CTestBuyDlg buy("");
        Open(buy, propsId);
        Paint(buy);
        CWnd* link = buy.GetDlgItem(IDC_BUY_PROPS_MEMBER);
        ASSERT_NE(link, nullptr);
        CRect place, client;
        link->GetWindowRect(&place);
        // GetWindowRect gives screen coordinates, while the picture box and the client area are
        // measured from the dialog's own corner.
        buy.ScreenToClient(&place);
        buy.GetClientRect(&client);
        const CRect box = PropsPopupLook::PictureBox();
        // The mark ends 25 px right of the 20 px badge at box right + 146.
        EXPECT_GE(place.left, box.right + 146 + 20 + 25) << propsId;
        EXPECT_LE(place.right, client.right) << propsId;
        // The full size is checked too, so the link cannot have been squeezed to fit between the
        // mark and the edge.
        EXPECT_EQ(place.Size(), CSize(55, 16)) << propsId;
    }
}

// Saves pictures for a person to look at and compares nothing. The buy dialogs live in blocks of
// their own, so each is gone from the desktop before the next picture.
TEST_F(PropsPurchaseTest, ThePopupsAsAPersonSeesThem)
{
    {
        CTestBuyDlg buy("负分清零");
        Open(buy, PROPS_CLEAR_NEGATIVE);
        Paint(buy);
        SaveDesktopShot("props-buy-1.png");
    }
    // The second buy dialog is drawn for a member, the first for a player who is not.
    app.m_seats[kOwnChair].nFlags = 1;
    {
        CTestBuyDlg buy("积分跃龙门");
        Open(buy, PROPS_LIFT_TO_30);
        Paint(buy);
        SaveDesktopShot("props-buy-2.png");
        // Query code 10 is what brings up the keypad; the action cancels it after the picture, so
        // the silver is not used.
        ScriptSafeBox(10, 10, 10000);
        buy.onModal = [](HWND keypad) {
            TypeDigits(keypad, "1234");
            ::UpdateWindow(keypad);
            SaveDesktopShot("props-keypad.png");
            ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        buy.OnBuyProps();
    }
    app.m_seats[kOwnChair].nFlags = 0;
    PropsPurchaseRecord record {};
    record.nPropsId = PROPS_LIFT_TO_30;
    GbkCopyField(record.szResult, sizeof record.szResult, PROPS_TEXT_TOO_LITTLE_SILVER);
    result.ShowBuyResult(&record, 10000);
    Paint(result);
    SaveDesktopShot("props-result-failure.png");
    // The record is used again with the failure text still in it; the success flag decides alone,
    // as the table of states shows.
    record.nPropsId = PROPS_CLEAR_NEGATIVE;
    record.bSuccess = 1;
    result.ShowBuyResult(&record, -1);
    Paint(result);
    SaveDesktopShot("props-result-success.png");
    // Taken away so that it does not stand in the picture of the recommendation.
    result.DestroyWindow();
    PropsRecommendDialog offer(PROPS_LIFT_TO_30);
    offer.ShowOffer(&result);
    Paint(offer);
    SaveDesktopShot("props-recommend.png");
}

} // namespace
