// The framework's frame and panes as a test or a demonstration derives them: a main frame
// whose disconnect, departure, leaving and statistics steps do nothing, one that answers the
// panes it is given, a table view over any table base, and a chat pane of the form it is
// given that keeps the lines it is sent and answers how many it holds.
#pragma once

#include <string>
#include <vector>

#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"

class CTestGameFrameWnd : public CGameFrameWnd {
public:
    void OnDisconnect() override { }
    void OnPlayerQuit(const HallLeaveRecord&) override { }
    BOOL ConfirmExit() override { return TRUE; }
    int GetAdvertBarHeight() override { return 0; }
    void StartStatsTimer(int) override { }
    void StartNetStats() override { }
};

// A main frame that answers the panes it is given; the others are null. It frees itself with
// its window.
class CTestPaneFrame : public CTestGameFrameWnd {
public:
    CGameTableView* GetTableView() override { return m_pTable; }
    CGameChatView* GetChatView() override { return m_pChat; }

    CGameTableView* m_pTable { nullptr };
    CGameChatView* m_pChat { nullptr };
};

// A table view of the tests over CGameTableView or a view derived from it, made from outside.
template <class Base> class CTestTableOperations : public Base {
public:
    template <typename... Args> explicit CTestTableOperations(Args... args) : Base(args...) { }
};

class CLineChatView : public CGameChatView {
public:
    explicit CLineChatView(UINT nIDTemplate) : CGameChatView(nIDTemplate) { }
    std::vector<std::string> m_lines;

    void ShowPane(BOOL) override { }
    void Redraw() override { }
    void SendChatText() override { }
    void OnSendInput() override { }
    void SendFace(int) override { }
    void ShowNotice(LPCSTR) override { }
    void OnLookerEnter(PlayerRecord*) override { }
    void OnLookerLeave(PlayerRecord*) override { }
    void OnPlayerChat(const BYTE*, int) override { }
    void OnChatNotice(const BYTE*, int) override { }
    void OnSafeBoxTransfer(const BYTE*, int) override { }
    void OnRecharge(const BYTE*, int) override { }
    void OnOtherGameResult(const BYTE*, int) override { }
    void OnTableChanged(const BYTE*, int) override { }
    void OnCallPlayer(const BYTE*, int) override { }
    void OnPlayerSitDown(PlayerRecord*) override { }
    void OnPlayerLeaveTable(PlayerRecord*) override { }
    void OnRandomTableAssigned() override { }
    void OnAmuletUsed(const BYTE*, int) override { }
    void OnNewClothes(const BYTE*, int) override { }
    void OnMemberChanged(const BYTE*, int) override { }
    void OnLotteryStatus(const BYTE*, int) override { }
    void OnLotteryStatus2(const BYTE*, int) override { }
    void OnLotteryDraw(const BYTE*, int) override { }
    void OnLotteryBroadcast(const BYTE*, int) override { }
    void OnSystemMessage(const BYTE*, int) override { }
    void SetMaxTextSize(int) override { }
    void SetFaceButtonIcon(UINT) override { }
    void SetFaceDir(LPCSTR) override { }
    void LoadQuickPhrases(LPCSTR) override { }
    void SetLinksEnabled(BOOL) override { }
    void ShowFaceButton(BOOL) override { }
    void CreateInputFont() override { }
    void CreateInput() override { }
    void CreateFaceButton() override { }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CHAT_APPEND)
            return CGameChatView::WindowProc(message, wParam, lParam);
        m_lines.emplace_back(reinterpret_cast<LPCSTR>(wParam));
        return static_cast<LRESULT>(m_lines.size());
    }
};
