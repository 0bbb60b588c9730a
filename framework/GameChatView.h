// CGameChatView: the chat pane: the chat display above an input line (a drop-down combo box
// of the texts sent and the quick phrases) and the face button, which opens the face picker.
// It sends chat texts and faces, at most one every 2000 ms, and turns the notifications that
// concern chat, table moves, money, membership and lotteries into marked-up lines; the
// notification handler calls the line makers with the body and its length, and a body
// shorter than the fields a line reads gives no line. A game's chat pane gives its form (with
// the rich edit 1005) and may override any line maker (an empty override drops the line).
// UI thread only.
#pragma once

#include "framework/FacePickerWnd.h"
#include "framework/GameFormView.h"
#include "framework/RichChatCtrl.h"
#include "framework/SkinButton.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObject.h"

struct PlayerRecord;
class CGameConnection;
namespace vinq::framework {
class BodyReader;
}

class CGameChatView : public CGameFormView {
    DECLARE_DYNAMIC(CGameChatView)
public:
    static constexpr int kInputId = 1;
    static constexpr int kFaceButtonId = 2;
    static constexpr int kSendGapMs = 2000;
    static constexpr int kMaxChatBytes = 61;

    virtual void SendChatText();
    virtual void OnSendInput();
    virtual void SendFace(int nFace);
    virtual void ShowNotice(LPCSTR lpszText);
    // The notification lines.
    virtual void OnLookerEnter(PlayerRecord* pLooker);
    virtual void OnLookerLeave(PlayerRecord* pLooker);                      // 211020
    virtual void OnPlayerChat(const BYTE* pData, int nLength);              // 201210
    virtual void OnChatNotice(const BYTE* pData, int nLength);              // 211200
    virtual void OnSafeBoxTransfer(const BYTE* pData, int nLength);         // 211420
    virtual void OnRecharge(const BYTE* pData, int nLength);                // 230000
    virtual void OnOtherGameResult(const BYTE* pData, int nLength);         // 230002
    virtual void OnTableChanged(const BYTE* pData, int nLength);            // 211700
    virtual void OnCallPlayer(const BYTE* pData, int nLength);              // 201200
    virtual void OnPlayerSitDown(PlayerRecord* pSeat);                      // 211011
    virtual void OnPlayerLeaveTable(PlayerRecord* pSeat);                   // 211010
    virtual void OnRandomTableAssigned();                                   // 211028
    virtual void OnAmuletUsed(const BYTE* pData, int nLength);              // 211900
    virtual void OnSeatNamesChanged() { }                                   // 211910
    virtual void OnNewClothes(const BYTE* pData, int nLength);              // 211430
    virtual void OnMemberChanged(const BYTE* pData, int nLength);           // 211440
    virtual void OnLotteryStatus(const BYTE* pData, int nLength);           // 214100
    virtual void OnLotteryStatus2(const BYTE* pData, int nLength);          // 214101
    virtual void OnLotteryDraw(const BYTE* pData, int nLength);             // 214102
    virtual void OnLotteryBroadcast(const BYTE* pData, int nLength);        // 214103
    virtual void OnSystemMessage(const BYTE* pData, int nLength);           // 60031
    // The display, the input and the face button.
    virtual void SetMaxTextSize(int nTwips);
    virtual void SetFaceButtonIcon(UINT nIconId);
    virtual void SetFaceDir(LPCSTR lpszDir);
    virtual void LoadQuickPhrases(LPCSTR lpszPath);
    virtual void SetLinksEnabled(BOOL bEnabled);
    virtual void ShowFaceButton(BOOL bShow);
    virtual void CreateInputFont();
    virtual void CreateInput();
    virtual void CreateFaceButton();

    void OnInitialUpdate() override;

    CRichChatCtrl& GetDisplay() { return m_Display; }
    CComboBox& GetInput() { return m_Input; }
    CSkinButton& GetFaceButton() { return m_FaceButton; }
    CFacePickerWnd& GetFacePicker() { return m_FacePicker; }

protected:
    using CGameFormView::CGameFormView;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnInputEnter();
    afx_msg void OnFaceButton();
    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClearChat(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppendLine(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetInput(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendFaceMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The input's text cut to what one chat carries, or empty when it is empty or the gate
    // is still closed.
    CString TakeInput();
    // The text went out: the input is emptied and keeps it in its list.
    void InputSent(const CString& text);
    bool GateOpen() const;
    void NoteSent();
    void Layout(int cx, int cy);
    // Appends to the own display, as the notification lines of the pane do.
    void AppendOwn(LPCSTR lpszLine);
    // The lottery status text at nTextOffset, or its counters at the offsets given, through
    // the main frame.
    void LotteryStatusLine(const vinq::framework::BodyReader& body, int nTextOffset, const int (&counters)[5]);
    CGameConnection* Connection();

    DWORD m_dwLastSendTime { 0 };
    // A tick count of 0 is a time like any other, so "never" is kept apart.
    bool m_bSentBefore { false };
    BOOL m_bShowFaceButton { TRUE };
    CRichChatCtrl m_Display;
    int m_nDisplayId { 1005 };
    CComboBox m_Input;
    CSkinButton m_FaceButton;
    CFacePickerWnd m_FacePicker;
    CFont m_InputFont;
};

// Sends the marked-up line to the main frame's chat pane and answers the pane's result; 0
// without a main frame or a chat pane. The caller keeps the line.
int AppendChatLine(LPCSTR lpszLine);
