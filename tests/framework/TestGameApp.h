// The framework's classes as a game would derive them, overriding only the operations the
// framework leaves pure, so that the framework library links and runs alone. theApp is the
// one application object of the test program (its InitInstance never runs).
#pragma once

#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "platform/base/Handles.h"
#include "platform/base/Sync.h"
#include "platform/mfc/ThreadState.h"
#include "tests/framework/TestPanes.h"

#include <functional>

class CTestGameApp : public CGameApp {
public:
    CTestGameApp() : CGameApp("vinq", 31181, 29, 0) { }

    BOOL InitInstance() override { return FALSE; }
    // A test may sign without a hall.
    CString MakeSignedUrl(LPCSTR lpszUrl, BOOL bSign) override
    {
        return signUrl ? signUrl(lpszUrl, bSign) : CGameApp::MakeSignedUrl(lpszUrl, bSign);
    }
    // The connection and the skin manager a test gives the program's application object.
    CGameConnection* GetConnection() override { return m_pConnection; }
    CSkinManager* GetSkinManager() override { return m_pSkinManager; }
    CGameConnection* m_pConnection { nullptr };
    CSkinManager* m_pSkinManager { nullptr };

    // Runs stop (which stops the communication thread, giving up after a second) and then
    // waits until the thread has ended: one slow to end (under a sanitizer) must not outlive
    // the test.
    void JoinCommThreadAfter(const std::function<void()>& stop)
    {
        HANDLE thread = nullptr;
        if (m_hCommThread)
            ::DuplicateHandle(::GetCurrentProcess(), m_hCommThread, ::GetCurrentProcess(), &thread, 0, FALSE,
                DUPLICATE_SAME_ACCESS);
        stop();
        if (thread) {
            ::WaitForSingleObject(thread, 30000);
            ::CloseHandle(thread);
        }
    }

    std::function<CString(LPCSTR, BOOL)> signUrl;
    using CGameApp::m_bLookOn;
    using CGameApp::m_dwCommThreadId;
    using CGameApp::m_hSignAnswerWnd;
    using CGameApp::m_lookers;
    using CGameApp::m_nChairNo;
    using CGameApp::m_nGameId;
    using CGameApp::m_nTableNo;
    using CGameApp::m_nUserId;
    using CGameApp::m_room;
    using CGameApp::m_seats;
    using CGameApp::m_szRoomName;
};
extern CTestGameApp theApp;

// The leading 16 bytes of the test run's hall key table, in hex: FIPS-197 Appendix C.1's key.
inline constexpr char kFipsAes128Key[] = "000102030405060708090a0b0c0d0e0f";

// A form template of the test program for the test panes: a child without controls.
constexpr UINT kTestPaneTemplate = 64150;

class CTestGameTableView : public CTestTableOperations<CGameTableView> {
public:
    CTestGameTableView() : CTestTableOperations(kTestPaneTemplate) { }
};

// A game app whose state a test sets directly. While it lives it is the thread's object, as
// every application object makes itself; the program's own is put back afterwards.
class CStateGameApp : public CTestGameApp {
public:
    ~CStateGameApp() override { vinq::mfc::CurrentThreadState().thread = &theApp; }

    using CGameApp::m_dwStartedCommThreadId;
    using CGameApp::m_hCommThread;
    using CGameApp::m_hHallWnd;
    using CGameApp::m_levelNames;
    using CGameApp::m_nUserId;
    using CGameApp::m_room;
    using CGameApp::m_seats;
    using CGameApp::m_table;
};
