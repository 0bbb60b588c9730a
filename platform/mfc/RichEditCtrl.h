// MFC's wrapper of the rich-edit control (WinRichEdit.h). Pictures go in with InsertPicture,
// which puts a copy of a bitmap in place of the selection. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinRichEdit.h"

// Turns calls on a rich-edit window into messages sent to its handle and hands back the control's
// answers, keeping no state of its own. Positions are character indexes that travel in a
// CHARRANGE, which the overloads with two numbers pack and unpack. The four character-format calls
// share one helper and differ in message and scope. The window must exist before any of these
// calls is useful.
class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, bReadOnly, 0)); }
    int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT, 0, 0)); }
    int GetFirstVisibleLine() const { return static_cast<int>(Send(EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // The default of -1 asks for the line that holds the caret.
    int LineIndex(int nLine = -1) const { return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(nLine), 0)); }
    // The message takes the horizontal amount first, so the arguments swap places.
    void LineScroll(int nLines, int nChars = 0) { Send(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
    void SetSel(long nStartChar, long nEndChar)
    {
        CHARRANGE range { static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar) };
        SetSel(range);
    }
    // A range of 0 to -1 selects the whole text.
    void SetSel(CHARRANGE& cr) { Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(CHARRANGE& cr) const { Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(long& nStartChar, long& nEndChar) const;
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        Send(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
    }
    CString GetSelText() const;
    BOOL InsertPicture(HBITMAP hBitmap) { return static_cast<BOOL>(Send(EM_INSERTPICTURE, 0, reinterpret_cast<LPARAM>(hBitmap))); }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return Format(EM_GETCHARFORMAT, SCF_DEFAULT, cf); }
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return Format(EM_GETCHARFORMAT, SCF_SELECTION, cf); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(Format(EM_SETCHARFORMAT, SCF_DEFAULT, cf)); }
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(Format(EM_SETCHARFORMAT, SCF_SELECTION, cf)); }
    void HideSelection(BOOL bHide, BOOL bPerm) { Send(EM_HIDESELECTION, bHide, bPerm); }
    DWORD GetEventMask() const { return static_cast<DWORD>(Send(EM_GETEVENTMASK, 0, 0)); }
    // Returns the previous mask, so a caller can silence notifications for a while and then
    // restore it.
    DWORD SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask))); }
    BOOL SetTargetDevice(HDC hDC, long lLineWidth)
    {
        return static_cast<BOOL>(Send(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC), lLineWidth));
    }
    CPoint GetCharPos(long lChar) const;
    void Clear() { Send(WM_CLEAR, 0, 0); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
    DWORD Format(UINT message, WPARAM scope, CHARFORMAT& cf) const
    {
        // The control tells the structure's version by its size, so this must be set before
        // sending, even when the structure is only to be filled in.
        cf.cbSize = sizeof cf;
        return static_cast<DWORD>(Send(message, scope, reinterpret_cast<LPARAM>(&cf)));
    }
};
