// The frame of the window test in a program of its own: "skinned" on the command line shows
// the skinned look, otherwise the plain one.
#include "tests/framework/demo/FrameDemo.h"

namespace {

class CFrameDemoApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        FrameDemo::RegisterResources();
        CDemoFrame::s_nDrawMode = CString(m_lpCmdLine).Find("skinned") >= 0 ? 2 : 0;
        AddDocTemplate(new CSingleDocTemplate(
            FrameDemo::kResource, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame), RUNTIME_CLASS(CDemoPaneView)));
        CCommandLineInfo info;
        info.m_nShellCommand = CCommandLineInfo::FileNew;
        m_nCmdShow = SW_SHOWMAXIMIZED;
        return ProcessShellCommand(info);
    }
};

CFrameDemoApp theApp;

} // namespace
