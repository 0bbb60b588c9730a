// Shared pieces of this module's tests: the manual clock and an empty queue around every
// test, and the test program's application object.
#pragma once

#include "platform/mfc/Mfc.h"
#include "platform/mfc/TempObjects.h"
#include "platform/display/Desktop.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <functional>

using vinq::display::Desktop;
using vinq::user::DesktopDriver;
using vinq::user::MessagePump;
using vinq::user::ModalLoop;
using vinq::user::RecordingWindow;

// A window-less message and a command the application handles.
const UINT kTestThreadMessage = WM_APP + 1357;
const UINT kTestAppCommand = 1005;

// The one application object of the test program (its InitInstance never runs). Tests may
// answer its PreTranslateMessage and see its thread messages.
class CMfcTestApp : public CWinApp {
public:
    CMfcTestApp() : CWinApp("MfcTest") { }
    BOOL PreTranslateMessage(MSG* pMsg) override { return preTranslate ? preTranslate(pMsg) : FALSE; }

    std::function<BOOL(MSG*)> preTranslate;
    std::function<void(WPARAM, LPARAM)> onThreadMessage;
    std::function<void()> onCommand;

protected:
    afx_msg void OnTestThreadMessage(WPARAM wParam, LPARAM lParam)
    {
        if (onThreadMessage)
            onThreadMessage(wParam, lParam);
    }
    afx_msg void OnTestCommand()
    {
        if (onCommand)
            onCommand();
    }
    DECLARE_MESSAGE_MAP()
};
extern CMfcTestApp theApp;

class MfcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        pump.Pump();
    }
    void TearDown() override
    {
        pump.Pump();
        theApp.m_pMainWnd = nullptr;
        theApp.preTranslate = nullptr;
        theApp.onThreadMessage = nullptr;
        theApp.onCommand = nullptr;
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    MessagePump pump;
};
