#include "MfcTestSupport.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// Dialog 300 with its text field exchanged, timers, a posted message and the steps a test
// runs each time the dialog's loop has nothing to do.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(CWnd* pParent = nullptr) : CDialog(300, pParent) { }
    ~CTestDialog() override { g_log.push_back(m_name + " deleted"); }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1001, m_edit);
        DDX_Text(pDX, 1001, m_text);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        g_log.push_back(m_name + " init");
        if (onInit)
            onInit(this);
        return TRUE;
    }

    std::string m_name { "dialog" };
    CString m_text;
    CEdit m_edit;
    bool m_hideOnCancel { false };
    bool m_deleteAtEnd { false };
    std::function<void(CTestDialog*)> onInit;
    std::function<void(CTestDialog*, UINT_PTR)> onTimer;
    std::deque<std::function<void(CTestDialog*)>> idleSteps;

protected:
    // The player details' way: Esc and the close box only hide it.
    void OnCancel() override
    {
        if (m_hideOnCancel)
            ShowWindow(SW_HIDE);
        else
            CDialog::OnCancel();
    }
    void PostNcDestroy() override
    {
        if (m_deleteAtEnd)
            delete this;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (onTimer)
            onTimer(this, nIDEvent);
    }
    afx_msg LRESULT OnPosted(WPARAM, LPARAM)
    {
        g_log.push_back(m_name + " posted");
        return 0;
    }
    // A nested dialog's loop runs dry: the next step of this one's test.
    afx_msg LRESULT OnEnterIdle(WPARAM, LPARAM)
    {
        RunStep();
        return 0;
    }

public:
    void RunStep()
    {
        if (idleSteps.empty())
            return;
        auto step = std::move(idleSteps.front());
        idleSteps.pop_front();
        step(this);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 5, OnPosted)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

// The main window: its idle message drives the dialog it owns.
class DialogClassTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        g_log.clear();
        owner = std::make_unique<RecordingWindow>(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 600, 400 });
        ownerWnd = CWnd::FromHandle(owner->Hwnd());
        owner->SetHandler([this](HWND, UINT msg, WPARAM wParam, LPARAM, bool*) -> LRESULT {
            if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && current)
                current->RunStep();
            return 0;
        });
        DesktopDriver::MoveTo(POINT { 1270, 790 });
        PlatformClock::Advance(1000);
        pump.Pump();
    }
    void TearDown() override
    {
        owner.reset();
        MfcTest::TearDown();
    }
    static void Key(UINT vk) { DesktopDriver::PressKey(vk); }

    std::unique_ptr<RecordingWindow> owner;
    CWnd* ownerWnd { nullptr };
    CTestDialog* current { nullptr };
};

TEST_F(DialogClassTest, DoModalKeepsTimersPostsAndThreadMessagesFlowingUntilATimerEndsIt)
{
    CTestDialog dialog(ownerWnd);
    current = &dialog;
    std::vector<bool> ownerEnabled;
    int ticks = 0;
    theApp.onThreadMessage = [](WPARAM, LPARAM) { g_log.push_back("thread message"); };
    dialog.onTimer = [&](CTestDialog* d, UINT_PTR) {
        if (++ticks == 3)
            d->EndDialog(42);
    };
    dialog.idleSteps.push_back([&](CTestDialog* d) {
        ownerEnabled.push_back(owner && IsWindowEnabled(owner->Hwnd()));
        EXPECT_TRUE(d->IsWindowVisible());
        d->SetTimer(1, 10, nullptr);
        d->PostMessage(WM_USER + 5);
        theApp.PostThreadMessage(kTestThreadMessage, 0, 0);
    });
    for (int i = 0; i < 3; ++i)
        dialog.idleSteps.push_back([](CTestDialog*) { PlatformClock::Advance(10); });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(ownerEnabled, (std::vector<bool> { false }));
    EXPECT_TRUE(IsWindowEnabled(owner->Hwnd()));
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string> { "dialog init", "dialog posted", "thread message" }));
}

TEST_F(DialogClassTest, EnterPressesOkWhichTakesTheControlsData)
{
    CTestDialog dialog(ownerWnd);
    current = &dialog;
    dialog.m_text = "起始";
    dialog.idleSteps.push_back([](CTestDialog* d) {
        // The field was filled from the member and is the member's control now.
        EXPECT_EQ(CWnd::FromHandlePermanent(d->GetDlgItem(1001)->GetSafeHwnd()), &d->m_edit);
        CString shown;
        d->m_edit.GetWindowText(shown);
        EXPECT_EQ(shown, "起始");
        EXPECT_EQ(CWnd::GetFocus(), &d->m_edit);
        DesktopDriver::Type(std::string(reinterpret_cast<const char*>(u8"二三")));
        Key(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Typing replaced the selected text.
    EXPECT_EQ(dialog.m_text, "二三");
}

TEST_F(DialogClassTest, EscapeCancelsAndAQuitInsideReachesTheOuterLoop)
{
    CTestDialog dialog(ownerWnd);
    current = &dialog;
    dialog.idleSteps.push_back([](CTestDialog*) { Key(VK_ESCAPE); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    CTestDialog quitting(ownerWnd);
    current = &quitting;
    quitting.idleSteps.push_back([](CTestDialog*) { PostQuitMessage(3); });
    EXPECT_EQ(quitting.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(owner->Hwnd()));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogClassTest, NestedDialogsEndInOrderAndTheirOwnersComeBack)
{
    CTestDialog outer(ownerWnd);
    outer.m_name = "outer";
    current = &outer;
    CTestDialog inner(&outer);
    inner.m_name = "inner";
    outer.idleSteps.push_back([&](CTestDialog* d) {
        // The inner dialog's idle steps come to its owner, the outer dialog.
        d->idleSteps.push_back([&](CTestDialog*) {
            EXPECT_FALSE(outer.IsWindowEnabled());
            inner.EndDialog(1);
        });
        g_log.push_back("inner " + std::to_string(inner.DoModal()));
        EXPECT_TRUE(outer.IsWindowEnabled());
        d->EndDialog(2);
    });
    g_log.push_back("outer " + std::to_string(outer.DoModal()));
    EXPECT_EQ(g_log, (std::vector<std::string> { "outer init", "inner init", "inner 1", "outer 2" }));
    EXPECT_TRUE(IsWindowEnabled(owner->Hwnd()));
}

TEST_F(DialogClassTest, EndDialogInOnInitDialogEndsWithoutALoop)
{
    CTestDialog dialog(ownerWnd);
    dialog.onInit = [](CTestDialog* d) { d->EndDialog(IDCANCEL); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner->Hwnd()));
}

TEST_F(DialogClassTest, AModelessDialogThatHidesOnCancelAndDeletesItselfWhenDestroyed)
{
    auto* dialog = new CTestDialog(ownerWnd);
    dialog->m_name = "details";
    dialog->m_hideOnCancel = true;
    dialog->m_deleteAtEnd = true;
    ASSERT_TRUE(dialog->Create(300, ownerWnd));
    dialog->ShowWindow(SW_SHOWNORMAL);
    pump.Pump();
    dialog->GetDlgItem(1001)->SetFocus();
    DesktopDriver::PressKey(VK_ESCAPE);
    pump.Pump();
    EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->DestroyWindow();
    EXPECT_EQ(g_log, (std::vector<std::string> { "details init", "details deleted" }));
}

TEST_F(DialogClassTest, AModalDialogComesUpCentredOnItsOwnerUnlessItPlacedItself)
{
    ::MoveWindow(owner->Hwnd(), 100, 60, 600, 400, TRUE);
    struct Case {
        const char* name;
        bool modal;
        bool movesItself;
    };
    const Case cases[] = {
        { "modal", true, false },
        { "modal, placed by its initialisation", true, true },
        { "modeless over an enabled owner", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect shown;
        auto* dialog = new CTestDialog(ownerWnd);
        dialog->onInit = [&](CTestDialog* d) {
            if (c.movesItself)
                d->SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        };
        dialog->idleSteps.push_back([&](CTestDialog* d) {
            d->GetWindowRect(&shown);
            d->EndDialog(IDOK);
        });
        current = dialog;
        if (c.modal) {
            dialog->DoModal();
        } else {
            ASSERT_TRUE(dialog->Create(300, ownerWnd));
            dialog->GetWindowRect(&shown);
            dialog->DestroyWindow();
        }
        current = nullptr;
        delete dialog;
        if (c.movesItself) {
            EXPECT_EQ(shown.TopLeft(), CPoint(5, 7));
        } else if (c.modal) {
            EXPECT_EQ(shown.left, 100 + (600 - shown.Width()) / 2);
            EXPECT_EQ(shown.top, 60 + (400 - shown.Height()) / 2);
        } else {
            EXPECT_EQ(shown.TopLeft(), CPoint(100, 60)) << "the template's place in the owner";
        }
    }
}

TEST_F(DialogClassTest, ATemplateWithAnUnknownClassMakesNoDialog)
{
    CDialog missing(301, ownerWnd);
    EXPECT_FALSE(missing.Create(301, ownerWnd));
    EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
    CDialog none(999, ownerWnd);
    EXPECT_EQ(none.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(owner->Hwnd()));
}

} // namespace
