// CSortListCtrl: the player list's report list. Its columns come from one text of title,
// width and format triples separated by '|'; columns are found by title and rows by item
// data, never by position. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/MessageMap.h"

class CSortListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CSortListCtrl)
public:
    CSortListCtrl() = default;

    void SetColumnText(LPCSTR lpszText) { m_strColumnText = lpszText ? lpszText : ""; }
    // Deletes every column and inserts one per whole triple of the column text.
    void RebuildColumns();
    // The index of the first column titled lpszTitle (ignoring case), else -1.
    int FindColumn(LPCSTR lpszTitle) const;
    // The first row whose item data is dwData, else -1.
    int FindItemByData(DWORD dwData) const;
    void AddExtendedStyle(DWORD dwStyle);
    // Clears the selection of every row, other state bits kept; the row count.
    int ClearSelection();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    CString m_strColumnText;
};
