// CProtectPwdDlg: the protection-password challenge (dialog 174): the check code drawn in
// its own digit glyphs, the answer typed into a password edit, and a link to the page that
// explains the answer. The answer is read once, when the dialog ends with IDOK, and wiped
// with the dialog. UI thread only.
#pragma once

#include "framework/HyperLinkCtrl.h"
#include "framework/SafeBoxDialog.h"
#include "framework/SafeEdit.h"

#include <utility>
#include <vector>

constexpr UINT IDB_PROTECT_PICTURE = 229;
constexpr int IDC_PROTECT_HELP = 205;
constexpr int IDC_PROTECT_PICTURE = 206;
constexpr int IDC_PROTECT_ANSWER = 207;
constexpr int IDC_PROTECT_CODE = 211;

class CProtectPwdDlg : public CSafeBoxDialog {
    DECLARE_DYNAMIC(CProtectPwdDlg)
public:
    explicit CProtectPwdDlg(CWnd* pParent = nullptr);
    ~CProtectPwdDlg() override;

    void SetCheckCode(int nCheckCode) { m_nCheckCode = nCheckCode; }
    int GetAnswer() const { return m_nAnswer; }

    static constexpr int kGlyphWidth = 14;
    static constexpr int kGlyphHeight = 18;
    // The glyph of the separator, after the 13 of '-', '.', '/' and '0' to '9'.
    static constexpr int kSeparatorGlyph = 13;
    // The glyphs of the check code and where each stands, from the anchor's left edge x0.
    static std::vector<std::pair<int, int>> LayoutCheckCode(int nCheckCode, int x0);
    // The glyph's bits: 18 rows of two bytes, the ink 0 and the paper 1.
    static const BYTE* GlyphBits(int nGlyph);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnHelpLink();
    DECLARE_MESSAGE_MAP()

    int m_nCheckCode { 0 };
    int m_nAnswer { 0 };
    CFont m_numberFont;
    CBitmap m_picture;
    CSafeEdit m_answerEdit;
    CHyperLinkCtrl m_helpLink;
};
