// MFC's CWinApp: the one static application object of a program, which is also the main
// thread's CWinThread, and the command line of the shell commands. Our main starts it as
// Windows' start-up does (AfxWinMain). UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/WinThread.h"

#include <vector>

class CDocTemplate;
class CDocument;

#define ID_FILE_NEW 0xE100
#define AFX_IDS_APP_TITLE 0xE000

class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;

    // One blank-separated part of the command line; a flag ('-' or '/') comes without it.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand { FileNew };
    CString m_strFileName;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Becomes the application (AfxGetApp) and the main thread's object.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    // With no main window the loop ends at once.
    int Run() override;

    void AddDocTemplate(CDocTemplate* pTemplate);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // FileNew makes the first template's document, frame and view; FALSE when no main window
    // results. FileOpen fails: documents keep nothing in files.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void CloseAllDocuments(BOOL bEndSession);
    afx_msg void OnFileNew();

    // +1 shows the wait cursor, -1 takes one level away, 0 shows it again while any is up.
    virtual void DoWaitCursor(int nCode);
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    BOOL Enable3dControls() { return TRUE; }
    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;

    HINSTANCE m_hInstance { nullptr };
    LPSTR m_lpCmdLine { nullptr };
    // The show state for the main window (the starter's, else SW_SHOWNORMAL).
    int m_nCmdShow { SW_SHOWNORMAL };
    LPCSTR m_pszAppName { nullptr };
    LPCSTR m_pszExeName { nullptr };

private:
    friend int AfxWinMain(int argc, char** argv);
    // What Windows hands the program at start: instance, command line, show state, names.
    void InitFromSystem();

    std::vector<CDocTemplate*> m_templates;
    CString m_strAppName;
    CString m_strExeName;
    int m_nWaitCursorCount { 0 };
    HCURSOR m_hcurWaitCursorRestore { nullptr };
};

CWinApp* AfxGetApp();
LPCSTR AfxGetAppName();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The module that holds the resource: ours, when it is there.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// The platform's message box, captioned with the application's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Controls, OLE and rich edit need no start-up here.
void AfxEnableControlContainer();
BOOL AfxOleInit();
BOOL AfxInitRichEdit();

// The program's start: the command line, the clock setting, the display loop, then the
// application's InitInstance and Run (ExitInstance also after a failed InitInstance); the
// platform's own threads stop before it returns the exit code.
int AfxWinMain(int argc, char** argv);

// The wait cursor for the object's lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
