// CFacePickerWnd: the pop-up grid of face pictures above the chat pane's face button, ten
// 24 x 24 skin buttons to a row. The faces are the bitmaps "n.bmp" of the face directory,
// read once when the window is made, with the remarks of "face.ini" as their tooltips; a
// click hides the grid and sends the face's number to the owner pane. UI thread only.
#pragma once

#include "framework/SkinButton.h"
#include "platform/base/CString.h"
#include "platform/mfc/CImageList.h"

#include <array>

class CFacePickerWnd : public CWnd {
    DECLARE_DYNAMIC(CFacePickerWnd)
public:
    static constexpr int kMaxFaces = 256;
    static constexpr int kColumns = 10;
    static constexpr int kCell = 24;

    CFacePickerWnd() = default;

    void SetOwnerPane(CWnd* pOwner) { m_pOwnerPane = pOwner; }
    void SetFaceDir(LPCSTR lpszDir) { m_strFaceDir = lpszDir; }
    int GetFaceCount() const { return m_nFaceCount; }
    // The button of the face at position nIndex of the grid.
    CSkinButton* GetFaceButton(int nIndex) { return nIndex >= 0 && nIndex < m_nFaceCount ? &m_FaceButtons[static_cast<size_t>(nIndex)] : nullptr; }
    CImageList& GetImageList() { return m_ImageList; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnFaceClicked(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void LoadFaces();

    CWnd* m_pOwnerPane { nullptr };
    CString m_strFaceDir;
    CImageList m_ImageList;
    int m_nFaceCount { 0 };
    std::array<CSkinButton, kMaxFaces> m_FaceButtons;
};
