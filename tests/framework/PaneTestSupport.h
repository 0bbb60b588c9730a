// What the tests of the pane bases, the application's hooks and the frame share: the wait
// texts an application posts, caught on the test's own thread in place of the communication
// thread; a main frame that answers its table, chat and safe-box panes, counts WM_CLOSE and
// lets a test drive the modal boxes it owns from their idle message; and an application whose
// allowance results are recorded and whose connection is scripted.
#pragma once

#include "framework/GameMessages.h"
#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/TestPanes.h"

#include "platform/base/Sync.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// While it lives the application's wait texts come to this thread's queue; Take collects
// them (a hidden box as nullopt) and frees them.
class CaughtWaitTexts {
public:
    explicit CaughtWaitTexts(CStateGameApp& app) : m_app(app)
    {
        m_app.m_hCommThread = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_app.m_dwStartedCommThreadId = ::GetCurrentThreadId();
    }
    ~CaughtWaitTexts()
    {
        Take();
        ::CloseHandle(m_app.m_hCommThread);
        m_app.m_hCommThread = nullptr;
        m_app.m_dwStartedCommThreadId = 0;
    }
    struct Text {
        std::optional<std::string> text;
        int seconds;
        bool operator==(const Text&) const = default;
    };
    std::vector<Text> Take()
    {
        std::vector<Text> texts;
        MSG msg;
        while (::PeekMessage(&msg, reinterpret_cast<HWND>(-1), WM_COMM_WAIT_TEXT, WM_COMM_WAIT_TEXT, PM_REMOVE)) {
            char* text = reinterpret_cast<char*>(msg.wParam);
            texts.push_back({ text ? std::optional<std::string>(text) : std::nullopt, static_cast<int>(msg.lParam) });
            delete[] text;
        }
        return texts;
    }

private:
    CStateGameApp& m_app;
};

class CRecordingSafeBoxPane : public CSafeBoxPane {
public:
    void TransferSafeBoxAmount(int nAmount) override { amounts.push_back(nAmount); }
    std::vector<int> amounts;
};

class CHookFrame : public CTestPaneFrame {
public:
    CSafeBoxPane* GetSafeBoxPane() override { return m_pSafeBox; }

    CSafeBoxPane* m_pSafeBox { nullptr };
    // Called with each modal box this frame owns while the box waits.
    std::function<void(HWND)> onIdle;
    int m_nCloses { 0 };

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam)
    {
        if (wParam == MSGF_DIALOGBOX && onIdle)
            onIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    afx_msg void OnClose() { ++m_nCloses; }
    DECLARE_MESSAGE_MAP()
};

// A table view that belongs to the test's own application instead of the program's.
class CAppTableView : public CTestGameTableView {
public:
    explicit CAppTableView(CGameApp& app) : m_app(app) { }
    CGameApp* GetApp() override { return &m_app; }

private:
    CGameApp& m_app;
};

class CHookTestApp : public CConnectionTestApp {
public:
    CGameConnection* GetConnection() override { return &connection; }
    void OnAllowanceConfig(BOOL bResult, LPCSTR lpszError, int nValue, const BYTE* pReply, int nLength) override
    {
        results.push_back("config " + std::to_string(bResult) + " " + lpszError + " " + std::to_string(nValue) + " "
            + std::to_string(nLength));
        if (forward)
            CConnectionTestApp::OnAllowanceConfig(bResult, lpszError, nValue, pReply, nLength);
    }
    void OnAllowanceClaimed(BOOL bResult, LPCSTR lpszError, int nValue1, int nValue2, int nAmount) override
    {
        results.push_back("claimed " + std::to_string(bResult) + " " + lpszError + " " + std::to_string(nValue1) + " "
            + std::to_string(nValue2) + " " + std::to_string(nAmount));
        if (forward)
            CConnectionTestApp::OnAllowanceClaimed(bResult, lpszError, nValue1, nValue2, nAmount);
    }
    // The money prompts of the framework, not the connection tests' recorders.
    void OnTooLittleSilver(const BYTE* pReply, int nLength) override { CGameApp::OnTooLittleSilver(pReply, nLength); }
    void OnTooMuchSilver(const BYTE* pReply, int nLength) override { CGameApp::OnTooMuchSilver(pReply, nLength); }

    CScriptedConnection connection { *this };
    std::vector<std::string> results;
    // Also runs the framework's own handling after recording.
    bool forward { false };
};
