#include "framework/SafeEdit.h"

IMPLEMENT_DYNAMIC(CSafeEdit, CEdit)

int CSafeEdit::ReadText(LPSTR lpszBuffer, int nSize)
{
    if (!lpszBuffer || nSize <= 0)
        return 0;
    AllowRead(TRUE);
    int length = ::GetWindowText(m_hWnd, lpszBuffer, nSize);
    AllowRead(FALSE);
    return length;
}

LRESULT CSafeEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_GETTEXT || message == EM_GETLINE) && !m_bAllowRead)
        return 0;
    return CEdit::DefWindowProc(message, wParam, lParam);
}
