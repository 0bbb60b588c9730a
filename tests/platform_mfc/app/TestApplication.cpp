/*
 * Runs a small MFC application that appends its start and end steps to a file, so that whoever
 * launched it can read which ones ran. The first word of the command line picks how it ends, and
 * the exit code follows from that.
 */
#include "platform/mfc/Mfc.h"

#include <cstdio>
#include <string>

namespace {

std::string g_record;

void Note(const char* step)
{
    if (FILE* f = std::fopen(g_record.c_str(), "a")) {
        std::fprintf(f, "%s\n", step);
        std::fclose(f);
    }
}

class CNotingWnd : public CFrameWnd {
protected:
    afx_msg void OnDestroy()
    {
        Note("main destroyed");
        CFrameWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotingWnd, CFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// "fail <file>": a main window, then InitInstance fails; "quit <file>": WM_QUIT 5;
// "close <file>": the main frame is closed.
class CTestApplication : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::string line = m_lpCmdLine;
        // The split is at the first blank, so the file name may contain blanks itself.
        size_t blank = line.find(' ');
        m_mode = line.substr(0, blank);
        g_record = blank == std::string::npos ? "" : line.substr(blank + 1);
        Note("init");
        auto* frame = new CNotingWnd;
        if (!frame->Create(nullptr, m_pszAppName, WS_OVERLAPPEDWINDOW))
            return FALSE;
        m_pMainWnd = frame;
        if (m_mode == "quit")
            PostQuitMessage(5);
        else if (m_mode == "close")
            frame->PostMessage(WM_CLOSE);
        return m_mode != "fail";
    }
    int ExitInstance() override
    {
        // The 7 marks the failed start; after "quit" the base returns the 5 given to
        // PostQuitMessage.
        int code = m_mode == "fail" ? 7 : CWinApp::ExitInstance();
        Note(("exit " + std::to_string(code)).c_str());
        return code;
    }

private:
    std::string m_mode;
};

CTestApplication theApp;

} // namespace
