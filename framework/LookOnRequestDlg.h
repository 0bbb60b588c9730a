// CLookOnRequestDlg: the popup that asks a seated player whether a looker may see his cards:
// the looker's portrait and name, "同意" and "拒绝". An answer posts WM_LOOKON_ANSWER to the
// answer window (wParam the looker's user id, lParam 1 to agree, 0 to refuse) and sinks the
// popup; without an answer it sinks after its hold time and posts nothing. UI thread only.
#pragma once

#include "framework/HyperLinkCtrl.h"
#include "framework/NotifyWnd.h"

constexpr UINT IDD_LOOKON_REQUEST = 148;
constexpr UINT IDB_LOOKON_PORTRAIT = 162;
constexpr int IDC_LOOKON_NAME = 1015;
constexpr int IDC_LOOKON_PORTRAIT = 1016;
constexpr int IDC_LOOKON_AGREE = 1017;
constexpr int IDC_LOOKON_REFUSE = 1018;

class CLookOnRequestDlg : public CNotifyWnd {
    DECLARE_DYNAMIC(CLookOnRequestDlg)
public:
    explicit CLookOnRequestDlg(HWND hAnswerWnd) : m_hAnswerWnd(hAnswerWnd) { }

    void SetRequester(int nUserId) { m_nRequesterId = nUserId; }
    int GetRequester() const { return m_nRequesterId; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnAgree();
    afx_msg void OnRefuse();
    DECLARE_MESSAGE_MAP()

private:
    // Answers once; a later click while the popup sinks changes nothing.
    void Answer(int nAgree);

    HWND m_hAnswerWnd;
    int m_nRequesterId { 0 };
    BOOL m_bAnswered { FALSE };
    CBitmap m_portrait;
    CHyperLinkCtrl m_name;
    CHyperLinkCtrl m_refuse;
    CHyperLinkCtrl m_agree;
};

// Opens the popup at the main window's bottom right for the looker's request; the popup,
// or null when it could not be made. The popup deletes itself.
CLookOnRequestDlg* ShowLookOnRequestPopup(HWND hAnswerWnd, int nRequesterId);
