// CRichChatCtrl: the chat display, a read-only rich edit that shows lines written in a small
// markup. A line is cut at every '<'; a piece that begins with a tag ("<...>") sets the size
// ("s="), colour ("c="), face ("f="), link target ("l="), effects ("e=") and face picture
// ("z=") of the text after it. Lines are kept for the whole run; links point into a map from
// their visible text to their format. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/RichEditCtrl.h"

#include <map>
#include <string>
#include <string_view>

// The format of one piece of a line.
struct ChatTextFormat {
    CHARFORMAT cf {};
    char szLink[256] {};
    int bSignedLink { 0 };
};

class CRichChatCtrl : public CRichEditCtrl {
    DECLARE_DYNAMIC(CRichChatCtrl)
public:
    CRichChatCtrl() = default;

    virtual void EnableAutoUrlDetect(BOOL bEnable);
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    void InitFont();
    void SetFaceDir(LPCSTR lpszDir) { m_strFaceDir = lpszDir; }
    void SetLinksEnabled(BOOL bEnabled) { m_bLinksEnabled = bEnabled; }
    BOOL GetLinksEnabled() const { return m_bLinksEnabled; }
    void SetMaxTextSize(int nTwips) { m_nMaxTextSize = nTwips; }
    int GetMaxTextSize() const { return m_nMaxTextSize; }

    void AppendLine(LPCSTR lpszLine);
    // The target stored for a link's visible text, with its signed-link flag; empty (and the
    // flag untouched) for a text that is no link.
    CString FindLink(LPCSTR lpszText, int* pbSigned) const;
    // One piece of a line at the end of the display; a piece that starts with a tag takes
    // that tag's format.
    void InsertSegment(std::string_view segment);

    // The format a tag gives and whether it asks for a face picture (with its number).
    struct TagResult {
        ChatTextFormat format;
        bool hasFace { false };
        int nFace { 0 };
    };
    // Reads tag (from its '<' through its '>') over base, the display's default format.
    TagResult ParseTag(std::string_view tag, const CHARFORMAT& base) const;

protected:
    void InsertFace(int nFace);

private:
    int m_nMaxTextSize { 2000 };
    CFont m_BaseFont;
    CString m_strFaceDir;
    BOOL m_bLinksEnabled { TRUE };
    std::map<std::string, ChatTextFormat> m_LinkMap;
};
