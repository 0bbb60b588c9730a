/*
 * Holds the rich-edit calls that need a local structure or buffer to receive the control's answer
 * before it is returned.
 */
#include "platform/mfc/RichEditCtrl.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE range { 0, 0 };
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE range { 0, 0 };
    GetSel(range);
    // A character takes at most two bytes.
    CString text;
    // Three selected characters reserve 2 * 3 + 1 = 7 bytes, the last one for the terminator that
    // ReleaseBuffer looks for.
    LPSTR buffer = text.GetBuffer(2 * (range.cpMax - range.cpMin) + 1);
    Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer();
    return text;
}

CPoint CRichEditCtrl::GetCharPos(long lChar) const
{
    POINT at { 0, 0 };
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), lChar);
    return CPoint(at);
}
