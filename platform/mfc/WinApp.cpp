#include "platform/mfc/WinApp.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/display/DisplayLoop.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/TempObjects.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/Wnd.h"

#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace vinq::mfc {
namespace {

CWinApp* g_app = nullptr;

// The parts of a command line: blanks separate them, double quotes keep blanks inside one.
std::vector<CString> CommandLineParts(LPCSTR text)
{
    std::vector<CString> parts;
    CString part;
    bool quoted = false;
    bool inPart = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inPart = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inPart)
                parts.push_back(part);
            part.Empty();
            inPart = false;
        } else {
            part += *p;
            inPart = true;
        }
    }
    if (inPart)
        parts.push_back(part);
    return parts;
}

} // namespace
} // namespace vinq::mfc

using vinq::mfc::g_app;
using vinq::mfc::CommandLineParts;

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    if (!g_app)
        g_app = this;
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    vinq::mfc::CurrentThreadState().thread = this;
    vinq::mfc::InstallThreadFilter();
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* docTemplate : m_templates)
        delete docTemplate;
    if (g_app == this)
        g_app = nullptr;
    if (vinq::mfc::CurrentThreadState().thread == this)
        vinq::mfc::CurrentThreadState().thread = nullptr;
}

void CWinApp::InitFromSystem()
{
    m_hInstance = PlatformModuleHandle();
    m_lpCmdLine = ::GetCommandLine();
    STARTUPINFO startup {};
    ::GetStartupInfo(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        m_nCmdShow = startup.wShowWindow;
    char path[MAX_PATH] = "";
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    char title[MAX_PATH] = "";
    _splitpath(path, nullptr, nullptr, title, nullptr);
    m_strExeName = title;
    m_pszExeName = m_strExeName;
    if (!m_pszAppName) {
        char name[256];
        m_strAppName = ::LoadString(m_hInstance, AFX_IDS_APP_TITLE, name, sizeof name) ? name : title;
        m_pszAppName = m_strAppName;
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    std::vector<CString> parts = CommandLineParts(m_lpCmdLine ? m_lpCmdLine : ::GetCommandLine());
    for (size_t i = 0; i < parts.size(); ++i) {
        const CString& part = parts[i];
        BOOL flag = !part.IsEmpty() && (part[0] == '-' || part[0] == '/');
        rCmdInfo.ParseParam(
            flag ? static_cast<LPCSTR>(part) + 1 : static_cast<LPCSTR>(part), flag, i + 1 == parts.size());
    }
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    if (!bFlag && m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        return FALSE;
    }
}

void CWinApp::OnFileNew()
{
    // The first template makes the new document; choosing among several is not offered.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* docTemplate : m_templates)
        docTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    } else {
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main && ::IsWindowVisible(main->m_hWnd) ? main->m_hWnd : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(PlatformModuleHandle(), MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

CWinApp* AfxGetApp() { return g_app; }

LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : nullptr; }

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return PlatformModuleHandle(); }

HINSTANCE AfxGetResourceHandle() { return PlatformModuleHandle(); }

// The program is its one module: every resource it has is there.
HINSTANCE AfxFindResourceHandle(LPCSTR, LPCSTR) { return AfxGetResourceHandle(); }

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (g_app)
        return g_app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    char text[1024] = "";
    ::LoadString(PlatformModuleHandle(), nIDPrompt, text, sizeof text);
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxEnableControlContainer() { }

BOOL AfxOleInit() { return TRUE; }

BOOL AfxInitRichEdit() { return TRUE; }

CWaitCursor::CWaitCursor()
{
    if (g_app)
        g_app->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (g_app)
        g_app->EndWaitCursor();
}

void CWaitCursor::Restore()
{
    if (g_app)
        g_app->RestoreWaitCursor();
}

int AfxWinMain(int argc, char** argv)
{
    PlatformInitCommandLine(argc, argv);
    PlatformClock::ConfigureFromEnvironment();
    vinq::display::StartDisplayLoop();
    int code = -1;
    if (CWinApp* app = AfxGetApp()) {
        app->InitFromSystem();
        if (app->InitInstance()) {
            code = app->Run();
        } else {
            if (app->m_pMainWnd)
                app->m_pMainWnd->DestroyWindow();
            code = app->ExitInstance();
        }
    }
    vinq::mfc::DeleteTempObjects();
    vinq::base::RunShutdownHooks();
    return code;
}
