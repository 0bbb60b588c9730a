// CGamePlayerView: the pane that lists the table's players and lookers, one row each: the
// seats in chair order, then the lookers. The notification handler tells it about seats,
// lookers and money through its hooks, with the body and its length; every hook reads
// within the body and finds its row by user id and its cells by column title. The pane puts
// a clicked name into the chat input, asks the hall to show a player and offers the
// player's menu. The game derives its player pane from it and keeps the look-on permissions
// in its set. UI thread only.
#pragma once

#include "framework/GameFormView.h"
#include "framework/SortListCtrl.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/GdiObject.h"

class CIconMenu;
struct PlayerRecord;

// The list's control id.
constexpr UINT IDC_PLAYER_LIST = 1;
// Menu 130 and the commands the pane answers.
constexpr UINT IDR_PLAYER_MENU = 130;
constexpr UINT ID_PLAYER_GREET = 1900;
constexpr UINT ID_PLAYER_DETAILS = 1901;
constexpr UINT ID_PLAYER_LEVEL = 1902;
constexpr UINT ID_PLAYER_SCORE = 1903;
constexpr UINT ID_PLAYER_SILVER = 1904;
constexpr UINT ID_PLAYER_CALL = 1905;

class CGamePlayerView : public CGameFormView {
    DECLARE_DYNAMIC(CGamePlayerView)
public:
    // 1 to 12: rows.
    virtual void AddLooker(PlayerRecord* pLooker);
    // Removes the looker's row (never a seated player's) and his look-on permission, then
    // zeroes the record.
    virtual void RemoveLooker(PlayerRecord* pLooker);
    // The game's record of the last hand's result.
    virtual void UpdatePlayer(const BYTE* pData, int nLength);
    virtual void AddPlayer(PlayerRecord* pRecord);
    virtual void RemovePlayer(PlayerRecord* pRecord);
    virtual void UpdateScores(const BYTE* pData, int nLength);      // 211030
    virtual void ReloadSeats();
    virtual void OnTableChanged(const BYTE* pData, int nLength);    // 211700
    virtual void OnSafeBoxTransfer(const BYTE* pData, int nLength); // 211420
    virtual void OnRecharge(const BYTE* pData, int nLength);        // 230000
    virtual void OnOtherGameResult(const BYTE* pData, int nLength); // 230002
    virtual void OnScoreUpdate(const BYTE* pData, int nLength);     // 230001
    // 13 to 19.
    virtual void OnNewClothes(const BYTE* /*pData*/, int /*nLength*/) { }       // 211430
    virtual void OnMemberChanged(const BYTE* /*pData*/, int /*nLength*/) { }    // 211440
    virtual void OnLotteryStatus(const BYTE* /*pData*/, int /*nLength*/) { }    // 214100
    virtual void OnLotteryStatus2(const BYTE* /*pData*/, int /*nLength*/) { }   // 214101
    virtual void OnLotteryDraw(const BYTE* /*pData*/, int /*nLength*/) { }      // 214102
    virtual void OnLotteryBroadcast(const BYTE* /*pData*/, int /*nLength*/) { } // 214103
    virtual void OnSystemMessage(const BYTE* /*pData*/, int /*nLength*/) { }    // 60031
    // 20 to 26: fonts, clicks, the context menu and the list.
    virtual void CreateFonts();
    virtual void OnRowClicked(int nRow);
    virtual void ShowPlayerInfo(int nRow);
    virtual void ShowContextMenu(int nRow, CPoint point);
    // Called before the context menu opens.
    virtual void OnPrepareMenu(int /*nRow*/, CIconMenu* /*pMenu*/) { }
    virtual BOOL CreateList();
    virtual void SetColumns();

    // Reads the relation colours of the user's data file.
    void OnInitialUpdate() override;

    // 1 when the user is in the look-on permission set.
    int HasRow(int nUserId) const;
    CSortListCtrl& GetList() { return m_list; }
    // The row of the last double click or context menu, and its user.
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetCurrentUserId() const { return m_nCurrentUserId; }

    static constexpr LPCSTR kColumnsSilverRoom = "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|";
    static constexpr LPCSTR kColumnsOtherRoom = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

protected:
    using CGameFormView::CGameFormView;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnGreet();
    afx_msg void OnDetails();
    afx_msg void OnCallPlayer();
    DECLARE_MESSAGE_MAP()

    // The cell of the row under the column titled lpszTitle; nothing for an unknown title.
    void SetCell(int nRow, LPCSTR lpszTitle, LPCSTR lpszText);
    void SetCell(int nRow, LPCSTR lpszTitle, int nValue);
    CString GetCell(int nRow, LPCSTR lpszTitle) const;
    // The row of the user, -1 without one.
    int RowOf(int nUserId) const;
    // Only the own row counts in rooms that hide the table, unless the own player looks on.
    BOOL SeesOnlyHimself() const;
    // The text to the chat pane's input.
    void SetChatInput(const CString& strText);
    void PostPlayerInfo(int nUserId);

    CSortListCtrl m_list;
    CFont m_normalFont;
    CFont m_boldFont;
    COLORREF m_crFriend { 0x808040 };
    COLORREF m_crKnown { 0xA3835C };
    COLORREF m_crUnwelcome { 0x303030 };
    int m_bRelationColours { 0 };
    int m_nCurrentRow { -1 };
    int m_nCurrentUserId { 0 };
    // The lookers I let see my cards; the game's pane adds and removes them.
    CMap<int, int, int, int> m_lookOnPermissions;
};
