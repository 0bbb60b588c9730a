// What the tests of the pane bases, the application's hooks and the frame share: the wait
// texts an application posts, caught on the test's own thread in place of the communication
// thread; the framework's main frame answering its table, chat and safe-box panes, counting
// WM_CLOSE (or running its leaving steps) and letting a test drive the modal boxes it owns
// from their idle message; panes that record what they are told; a notification handler
// that records what it is handed; and an application whose allowance results are recorded
// and whose connection is scripted per request code.
#pragma once

#include "framework/GameMessages.h"
#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/RecordingNotifyHandler.h"
#include "tests/framework/TestPanes.h"

#include "framework/SkinManager.h"
#include "platform/base/Sync.h"

#include <functional>
#include <map>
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

class CHookFrame : public CGameFrameWnd {
public:
    explicit CHookFrame(CGameApp* pApp = nullptr) : m_pApp(pApp) { }
    CGameApp* GetApp() const override { return m_pApp ? m_pApp : CGameFrameWnd::GetApp(); }
    CWnd* GetMenuOwner() override { return m_pMenuOwner; }
    CGameTableView* GetTableView() override { return m_pTable; }
    CGameChatView* GetChatView() override { return m_pChat; }
    CSafeBoxPane* GetSafeBoxPane() override { return m_pSafeBox; }
    void OnSkinChanged() override
    {
        if (onSkinChanged)
            onSkinChanged();
    }

    CGameApp* m_pApp;
    CWnd* m_pMenuOwner { nullptr };
    CGameTableView* m_pTable { nullptr };
    CGameChatView* m_pChat { nullptr };
    CSafeBoxPane* m_pSafeBox { nullptr };
    // Called with each modal box this frame owns while the box waits.
    std::function<void(HWND)> onIdle;
    int m_nCloses { 0 };
    // With it WM_CLOSE runs the framework's leaving steps after it is counted.
    bool leaves { false };
    int m_nEnterGame { 0 };
    std::function<void()> onSkinChanged;
    std::vector<std::string> sizes;

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam)
    {
        if (wParam == MSGF_DIALOGBOX && onIdle)
            onIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    afx_msg void OnClose()
    {
        ++m_nCloses;
        if (leaves)
            CGameFrameWnd::OnClose();
    }
    afx_msg LRESULT OnPaneEnterGame(WPARAM, LPARAM)
    {
        ++m_nEnterGame;
        return 0;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        sizes.push_back(std::to_string(nType) + " " + std::to_string(cx) + "x" + std::to_string(cy));
        CGameFrameWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

// A chat pane that keeps the notices it is shown.
class CNoticeChatView : public CLineChatView {
public:
    CNoticeChatView() : CLineChatView(kTestPaneTemplate) { }
    void ShowNotice(LPCSTR lpszText) override { notices.emplace_back(lpszText); }
    std::vector<std::string> notices;
};

// A scripted connection with a connection id and an answer per request code (the default
// answer for the others).
class CCodedConnection : public CScriptedConnection {
public:
    using CScriptedConnection::CScriptedConnection;
    int GetConnectionId() const override { return connectionId; }
    BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply,
        BOOL bWait) override
    {
        Answer kept = answer;
        if (auto found = answers.find(nCode); found != answers.end())
            answer = found->second;
        BOOL result = CScriptedConnection::SendRequest(strError, nCode, nLength, pBody, nReplyCode, pReply, bWait);
        answer = kept;
        return result;
    }
    void Disconnect() override { ++disconnects; }

    int connectionId { 7 };
    std::map<int, Answer> answers;
    int disconnects { 0 };
};

// A table view that belongs to the test's own application instead of the program's.
class CAppTableView : public CTestGameTableView {
public:
    explicit CAppTableView(CGameApp& app) : m_app(app) { }
    CGameApp* GetApp() override { return &m_app; }
    void OnResetTable() override { ++resets; }
    int resets { 0 };

private:
    CGameApp& m_app;
};

class CHookTestApp : public CConnectionTestApp {
public:
    CGameConnection* GetConnection() override { return &connection; }
    CGameNotifyHandler* GetNotifyHandler() override { return &notify; }
    CSkinManager* GetSkinManager() override { return skins; }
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

    using CGameApp::m_bDisconnectedWhilePlaying;
    using CGameApp::m_bSmallScreen;
    using CGameApp::m_hHallWnd;

    // The codes of the requests sent so far, which are forgotten.
    std::vector<int> TakeSentCodes()
    {
        std::vector<int> codes;
        for (const auto& sent : connection.sent)
            codes.push_back(sent.code);
        connection.sent.clear();
        return codes;
    }

    CCodedConnection connection { *this };
    CRecordingNotifyHandler notify;
    CSkinManager* skins { nullptr };
    std::vector<std::string> results;
    // Also runs the framework's own handling after recording.
    bool forward { false };
};
