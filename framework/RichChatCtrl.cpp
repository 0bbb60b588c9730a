#include "framework/RichChatCtrl.h"

#include "framework/RichEditModule.h"
#include "net/NetHelpers.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CRichChatCtrl, CRichEditCtrl)

namespace {

constexpr LONG kDefaultHeight = 180;
constexpr const char* kDefaultFace = "宋体";
constexpr DWORD kSegmentMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;

// Where name first occurs in tag, stepping over whole characters, so that the trail byte of a
// double-byte character never starts a name.
size_t FindName(std::string_view tag, std::string_view name)
{
    for (size_t at = 0; at < tag.size(); at += GbkCharLength(tag, at)) {
        if (tag.substr(at, name.size()) == name)
            return at;
    }
    return std::string_view::npos;
}

// The value of an attribute whose first occurrence follows '<', ',' or ' ': its position
// after the '=', or npos when it does not count.
size_t ValueAt(std::string_view tag, std::string_view name)
{
    size_t at = FindName(tag, name);
    if (at == std::string_view::npos || at == 0)
        return std::string_view::npos;
    char before = tag[at - 1];
    if (before != '<' && before != ',' && before != ' ')
        return std::string_view::npos;
    return at + name.size();
}

// A text value: up to the next ',' after it, else up to the '>'.
std::string_view TextValue(std::string_view tag, size_t at)
{
    size_t end = tag.find(',', at);
    if (end == std::string_view::npos)
        end = tag.size() - 1;
    return tag.substr(at, end > at ? end - at : 0);
}

// Leading decimal digits (at most maxDigits of them), saturating at limit; 0 without any.
long long Digits(std::string_view tag, size_t at, size_t maxDigits, long long limit)
{
    long long value = 0;
    for (size_t i = at; i < tag.size() && i - at < maxDigits && tag[i] >= '0' && tag[i] <= '9'; ++i) {
        value = value * 10 + (tag[i] - '0');
        if (value > limit)
            value = limit;
    }
    return value;
}

void CopyCut(char* field, size_t size, std::string_view text)
{
    size_t length = GbkCutLength(text, size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), length);
}

} // namespace

void CRichChatCtrl::EnableAutoUrlDetect(BOOL bEnable) { ::SendMessage(m_hWnd, EM_AUTOURLDETECT, bEnable, 0); }

BOOL CRichChatCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!LoadRichEditLibrary())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichChatCtrl::InitFont()
{
    if (!m_BaseFont.GetSafeHandle())
        m_BaseFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
            DRAFT_QUALITY, VARIABLE_PITCH, kDefaultFace);
    SetFont(&m_BaseFont, TRUE);
}

CRichChatCtrl::TagResult CRichChatCtrl::ParseTag(std::string_view tag, const CHARFORMAT& base) const
{
    TagResult result;
    CHARFORMAT& cf = result.format.cf;
    cf = base;
    cf.cbSize = sizeof cf;
    cf.dwMask = kSegmentMask;
    cf.dwEffects = 0;
    cf.bCharSet = GB2312_CHARSET;
    long long maxSize = m_nMaxTextSize > 0 ? m_nMaxTextSize : 0;
    size_t at = ValueAt(tag, "s=");
    cf.yHeight = at == std::string_view::npos ? kDefaultHeight : static_cast<LONG>(Digits(tag, at, tag.size(), maxSize));
    at = ValueAt(tag, "c=");
    cf.crTextColor = at == std::string_view::npos ? 0 : static_cast<COLORREF>(Digits(tag, at, tag.size(), 0xFFFFFF));
    at = ValueAt(tag, "f=");
    CopyCut(cf.szFaceName, sizeof cf.szFaceName, at == std::string_view::npos ? std::string_view(kDefaultFace) : TextValue(tag, at));
    at = ValueAt(tag, "l=");
    if (at != std::string_view::npos)
        CopyCut(result.format.szLink, sizeof result.format.szLink, TextValue(tag, at));
    at = ValueAt(tag, "e=");
    if (at != std::string_view::npos) {
        std::string_view effects = TextValue(tag, at);
        if (effects.find('u') != std::string_view::npos)
            cf.dwEffects |= CFE_UNDERLINE;
        if (effects.find('b') != std::string_view::npos)
            cf.dwEffects |= CFE_BOLD;
        if (effects.find('i') != std::string_view::npos)
            cf.dwEffects |= CFE_ITALIC;
        if (effects.find('l') != std::string_view::npos && m_bLinksEnabled)
            cf.dwEffects |= CFE_LINK;
        if (effects.find('p') != std::string_view::npos)
            result.format.bSignedLink = 1;
    }
    at = ValueAt(tag, "z=");
    if (at != std::string_view::npos) {
        result.hasFace = true;
        result.nFace = static_cast<int>(Digits(tag, at, 3, 999));
    }
    return result;
}

void CRichChatCtrl::AppendLine(LPCSTR lpszLine)
{
    if (!lpszLine)
        return;
    int before = GetLineCount();
    std::string_view line(lpszLine);
    // The first piece is the text before the first '<'; every '<' starts another.
    size_t from = 0;
    size_t cut = line.find('<');
    for (;;) {
        InsertSegment(line.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
        if (cut == std::string_view::npos)
            break;
        from = cut;
        cut = line.find('<', cut + 1);
    }
    int after = GetLineCount();
    DWORD flags = 0;
    if (!GetOsVersionFlags(&flags) || flags < 16)
        LineScroll(after - before);
    else
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void CRichChatCtrl::InsertSegment(std::string_view segment)
{
    if (segment.empty())
        return;
    CHARFORMAT base {};
    GetDefaultCharFormat(base);
    ChatTextFormat format;
    format.cf = base;
    format.cf.cbSize = sizeof format.cf;
    format.cf.dwMask = kSegmentMask;
    format.cf.dwEffects = 0;
    format.cf.bCharSet = GB2312_CHARSET;
    std::string_view text = segment;
    size_t close = segment.find('>');
    if (segment.front() == '<' && close != std::string_view::npos) {
        TagResult tag = ParseTag(segment.substr(0, close + 1), base);
        format = tag.format;
        if (tag.hasFace)
            InsertFace(tag.nFace);
        text = segment.substr(close + 1);
    }
    SetSel(-1, -1);
    long start = 0, end = 0;
    GetSel(start, end);
    std::string inserted(text);
    ReplaceSel(inserted.c_str(), FALSE);
    // A click reads the link back without the line's end, so that is how it is kept.
    if (format.cf.dwEffects & CFE_LINK)
        m_LinkMap[inserted.substr(0, inserted.find_last_not_of("\r\n") + 1)] = format;
    SetSel(start, -1);
    SetSelectionCharFormat(format.cf);
    HideSelection(TRUE, FALSE);
}

void CRichChatCtrl::InsertFace(int nFace)
{
    CString path;
    path.Format("%s%d.bmp", static_cast<LPCSTR>(m_strFaceDir), nFace);
    auto bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap)
        return;
    SetSel(-1, -1);
    InsertPicture(bitmap);
    ::DeleteObject(bitmap);
}

CString CRichChatCtrl::FindLink(LPCSTR lpszText, int* pbSigned) const
{
    auto found = m_LinkMap.find(lpszText ? lpszText : "");
    if (found == m_LinkMap.end())
        return CString();
    if (pbSigned)
        *pbSigned = found->second.bSignedLink;
    return CString(found->second.szLink);
}
