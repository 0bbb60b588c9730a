// A chat pane for the framework's tests: it keeps the lines it is sent and answers how many it
// holds. Every other operation does nothing.
#pragma once

#include "framework/GameChatView.h"
#include "tests/framework/TestGameApp.h"

#include <string>
#include <vector>

class CLineChatView : public CGameChatView {
public:
    CLineChatView() : CGameChatView(kTestPaneTemplate) { }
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
    afx_msg LRESULT OnChatAppend(WPARAM wParam, LPARAM)
    {
        m_lines.emplace_back(reinterpret_cast<LPCSTR>(wParam));
        return static_cast<LRESULT>(m_lines.size());
    }
    DECLARE_MESSAGE_MAP()
};
