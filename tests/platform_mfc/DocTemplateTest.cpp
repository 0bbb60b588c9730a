#include "MfcTestSupport.h"

#include "platform/user/testing/DesktopDriver.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const UINT kResource = 128;
const UINT kPlainResource = 129;
std::vector<std::string> g_steps;
int g_alive = 0;

// A one-image 16 x 16 icon file of 32-bit pixels, for the frame's resource icon.
std::vector<uint8_t> TinyIcon()
{
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint16_t v) {
        bytes.insert(bytes.end(), { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8) });
    };
    auto put32 = [&](uint32_t v) { put16(static_cast<uint16_t>(v)), put16(static_cast<uint16_t>(v >> 16)); };
    const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    put16(0), put16(1), put16(1);
    bytes.insert(bytes.end(), { 16, 16, 0, 0 });
    put16(1), put16(32), put32(imageSize), put32(22);
    put32(40), put32(16), put32(32), put16(1), put16(32), put32(0), put32(0), put32(0), put32(0), put32(0), put32(0);
    for (int i = 0; i < 16 * 16; ++i)
        put32(0xFF00A000u);
    bytes.resize(bytes.size() + 16 * 4, 0);
    return bytes;
}

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc()
    {
        ++g_alive;
        g_steps.push_back("document");
    }
    ~CTestDoc() override { --g_alive; }
    BOOL OnNewDocument() override
    {
        g_steps.push_back("new document");
        return CDocument::OnNewDocument();
    }

protected:
    afx_msg void OnDocCommand() { g_steps.push_back("document 1003"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(1003, OnDocCommand)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    CTestView() { ++g_alive; }
    ~CTestView() override { --g_alive; }
    void OnInitialUpdate() override
    {
        g_steps.push_back("initial update");
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* pDC) override
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(0, 90, 0));
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        g_steps.push_back("view");
        return CView::OnCreate(cs);
    }
    afx_msg void OnViewCommand() { g_steps.push_back("view 1002"); }
    afx_msg void OnShared() { g_steps.push_back("view 1004"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_WM_CREATE()
    ON_COMMAND(1002, OnViewCommand)
    ON_COMMAND(1004, OnShared)
END_MESSAGE_MAP()

// The game's kind of frame: the title stays as set, and activation takes the menu away.
class CTitleFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTitleFrame)
public:
    CTitleFrame() { ++g_alive; }
    ~CTitleFrame() override { --g_alive; }
    void ActivateFrame(int nCmdShow) override
    {
        SetMenu(nullptr);
        CFrameWnd::ActivateFrame(nCmdShow);
    }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style &= ~FWS_ADDTOTITLE;
        return CFrameWnd::PreCreateWindow(cs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        g_steps.push_back("frame");
        return CFrameWnd::OnCreate(cs);
    }
    afx_msg void OnFrameCommand() { g_steps.push_back("frame 1001"); }
    afx_msg void OnShared() { g_steps.push_back("frame 1004"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTitleFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTitleFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(1001, OnFrameCommand)
    ON_COMMAND(1004, OnShared)
END_MESSAGE_MAP()

class DocTemplateTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        static const bool registered = [] {
            const char title[] = "框架测试";
            PlatformRegisterResource(RT_STRING, MAKEINTRESOURCE(kResource), title, std::strlen(title));
            const char plain[] = "框架测试\n牌局";
            PlatformRegisterResource(RT_STRING, MAKEINTRESOURCE(kPlainResource), plain, std::strlen(plain));
            std::vector<uint8_t> icon = TinyIcon();
            PlatformRegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(kResource), icon.data(), icon.size());
            return true;
        }();
        (void)registered;
        g_steps.clear();
    }
};

TEST_F(DocTemplateTest, TheShellCommandMakesDocumentFrameAndViewByRunTimeClass)
{
    theApp.AddDocTemplate(new CSingleDocTemplate(
        kResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTitleFrame), RUNTIME_CLASS(CTestView)));
    theApp.m_nCmdShow = SW_SHOWNORMAL;
    CCommandLineInfo info;
    ASSERT_TRUE(theApp.ProcessShellCommand(info));
    EXPECT_EQ(g_steps, (std::vector<std::string> { "document", "frame", "view", "new document", "initial update" }));

    auto* frame = dynamic_cast<CTitleFrame*>(theApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_TRUE(frame->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetMenu(), nullptr);
    // FWS_ADDTOTITLE cleared: the title of the resource string stays as it is.
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "框架测试");
    char className[64];
    GetClassName(frame->m_hWnd, className, sizeof className);
    WNDCLASS wc {};
    ASSERT_TRUE(GetClassInfo(PlatformModuleHandle(), className, &wc));
    EXPECT_NE(wc.hIcon, nullptr);
    // The view fills the frame's client area, with the view's edge in place of the frame's.
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(view->GetExStyle() & WS_EX_CLIENTEDGE);
    CRect client, pane;
    frame->GetClientRect(&client);
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.Size(), client.Size());

    CDocument* document = frame->GetActiveDocument();
    document->SetModifiedFlag();
    EXPECT_TRUE(document->IsModified());

    // Closing the main frame ends the application and takes its objects along.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(g_alive, 0);
    pump.Pump();
    EXPECT_TRUE(pump.QuitSeen());
}

TEST_F(DocTemplateTest, TheFrameShowsItsResourcesMenuUntilItTakesItAwayAndDestroysItWithItself)
{
    auto* frame = new CTitleFrame;
    ASSERT_TRUE(frame->LoadFrame(130, WS_OVERLAPPEDWINDOW));
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(::GetMenuItemCount(menu), 0);
    frame->ActivateFrame(SW_SHOWNORMAL);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    frame->DestroyWindow();
    EXPECT_FALSE(::IsMenu(menu));

    // A resource without a menu makes a frame without one.
    auto* plain = new CTitleFrame;
    ASSERT_TRUE(plain->LoadFrame(kResource, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(::GetMenu(plain->m_hWnd), nullptr);
    plain->DestroyWindow();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(DocTemplateTest, CommandsGoToTheActiveViewItsDocumentTheFrameThenTheApplication)
{
    CSingleDocTemplate docTemplate(
        kResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTitleFrame), RUNTIME_CLASS(CTestView));
    ASSERT_NE(docTemplate.OpenDocumentFile(nullptr), nullptr);
    CWnd* frame = theApp.m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    theApp.onCommand = [] { g_steps.push_back("application 1005"); };
    g_steps.clear();
    for (WPARAM id : { 1001, 1002, 1003, 1004, 1005, 1006 })
        frame->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(g_steps,
        (std::vector<std::string> { "frame 1001", "view 1002", "document 1003", "view 1004", "application 1005" }));
    frame->DestroyWindow();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(DocTemplateTest, WithAddToTitleTheDocumentsTitleJoinsAndASecondNewDocumentReusesTheFirst)
{
    CSingleDocTemplate docTemplate(
        kPlainResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTestView));
    CDocument* first = docTemplate.OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "牌局 - 框架测试");
    EXPECT_EQ(docTemplate.OpenDocumentFile(nullptr), first);
    EXPECT_EQ(theApp.m_pMainWnd, frame);
    EXPECT_EQ(docTemplate.OpenDocumentFile("a.doc"), nullptr);
    frame->DestroyWindow();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(DocTemplateTest, AClickGivesTheViewTheFocus)
{
    CSingleDocTemplate docTemplate(
        kResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTitleFrame), RUNTIME_CLASS(CTestView));
    ASSERT_NE(docTemplate.OpenDocumentFile(nullptr), nullptr);
    auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CView* view = frame->GetActiveView();
    pump.Pump();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 900, 600, 50, 50, nullptr, nullptr));
    other.SetFocus();
    ASSERT_NE(GetFocus(), view->m_hWnd);
    DesktopDriver::ClickClient(view->m_hWnd, POINT { 10, 10 });
    pump.Pump();
    EXPECT_EQ(GetFocus(), view->m_hWnd);
    other.SetFocus();
    // Also when the frame is active already.
    frame->SetForegroundWindow();
    DesktopDriver::ClickClient(view->m_hWnd, POINT { 20, 20 });
    pump.Pump();
    EXPECT_EQ(GetFocus(), view->m_hWnd);
    other.DestroyWindow();
    frame->DestroyWindow();
}

class CBoardView : public CScrollView {
    DECLARE_DYNCREATE(CBoardView)
public:
    void OnInitialUpdate() override
    {
        CScrollView::OnInitialUpdate();
        SetScrollSizes(MM_TEXT, CSize(0, 0));
    }
    void OnDraw(CDC*) override { }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style |= WS_HSCROLL | WS_VSCROLL;
        return CScrollView::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CBoardView, CScrollView)

TEST_F(DocTemplateTest, AScrollViewOfNoSizeShowsNoScrollBars)
{
    CSingleDocTemplate docTemplate(
        kResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTitleFrame), RUNTIME_CLASS(CBoardView));
    ASSERT_NE(docTemplate.OpenDocumentFile(nullptr), nullptr);
    auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    auto* view = static_cast<CScrollView*>(frame->GetActiveView());
    EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(view->GetTotalSize(), CSize(0, 0));
    CRect window, client;
    view->GetWindowRect(&window);
    view->GetClientRect(&client);
    // Only the client edge lies between the window and its client area.
    EXPECT_EQ(window.Width() - client.Width(), 4);
    EXPECT_EQ(window.Height() - client.Height(), 4);
    frame->DestroyWindow();
}

} // namespace
