// CSafeEdit: the edit of a password or an answer. Asked for its text it answers nothing until
// its owner allows a read; ReadText allows exactly one read. UI thread only.
#pragma once

#include "platform/mfc/Controls.h"

class CSafeEdit : public CEdit {
    DECLARE_DYNAMIC(CSafeEdit)
public:
    CSafeEdit() = default;

    void AllowRead(BOOL bAllow) { m_bAllowRead = bAllow; }
    // At most nSize - 1 bytes of the text and a NUL, read with reading allowed just for it;
    // the bytes read.
    int ReadText(LPSTR lpszBuffer, int nSize);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL m_bAllowRead { FALSE };
};
