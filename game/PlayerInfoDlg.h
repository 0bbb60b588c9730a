// CPlayerInfoDlg: the modeless details of one player (dialog 146, "详细信息") as the hall
// sent them: portrait, names, wealth, level, score, experience, rates, results, the own
// relations to him and, for a looker, whom he watches. "刷新" asks the hall again, "关闭" and
// Esc hide it; the object deletes itself with its window. UI thread only.
#pragma once

#include "framework/GameRecords.h"
#include "framework/HyperLinkCtrl.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/Dialog.h"

#include <cstdint>

#define IDD_PLAYER_INFO 146
#define IDI_DEFAULT_PORTRAIT 151

// The looker's watched player, filled in by the main frame.
inline constexpr int PLAYER_WATCHED_NAME_OFFSET = 192;
inline constexpr int PLAYER_WATCHED_NAME_SIZE = 32;

class CPlayerInfoDlg : public CDialog {
public:
    enum {
        IDC_INFO_CLOSE = 1034,
        IDC_INFO_REFRESH = 1035,
        IDC_INFO_NAME = 1040,
        IDC_INFO_NICKNAME = 1042,
        IDC_INFO_WEALTH = 1043,
        IDC_INFO_SILVER = 1044,
        IDC_INFO_EXPERIENCE = 1045,
        IDC_INFO_SPEED = 1046,
        IDC_INFO_LEVEL = 1047,
        IDC_INFO_DISCONNECTS = 1048,
        IDC_INFO_SCORE = 1049,
        IDC_INFO_WINS = 1050,
        IDC_INFO_LOSSES = 1051,
        IDC_INFO_DRAWS = 1052,
        IDC_INFO_WIN_RATE = 1053,
        IDC_INFO_FRIEND = 1054,
        IDC_INFO_UNWELCOME = 1055,
        IDC_INFO_WATCHING = 1056,
    };

    CPlayerInfoDlg() : CDialog(IDD_PLAYER_INFO) { }
    ~CPlayerInfoDlg() override = default;

    // Copies the record, loads the portrait and fills the fields.
    void ShowPlayer(const PlayerRecord* pRecord);
    const PlayerRecord& GetRecord() const { return m_record; }
    CImageList& GetPortrait() { return m_portrait; }

    // part x 100 / games as "%.2f%%", or the text given when there are no games.
    static CString FormatRate(int64_t nPart, int64_t nGames, LPCSTR lpszNoGames);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnCloseLink();
    afx_msg void OnRefreshLink();
    DECLARE_MESSAGE_MAP()

private:
    void LoadPortrait(int nPortraitId);

    CImageList m_portrait;
    CHyperLinkCtrl m_linkRefresh;
    CHyperLinkCtrl m_linkClose;
    PlayerRecord m_record {};
};
