#include "platform/base/CString.h"

#include "platform/base/Format.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>

namespace {

size_t CharLength(const std::string& s, size_t i) { return GbkCharLength(s, i); }

char FoldAscii(char c, bool upper) { return upper ? AsciiToUpper(c) : AsciiToLower(c); }

// Whether the single-byte character ch is one of the (single-byte) targets.
bool IsIn(char ch, LPCSTR targets)
{
    return targets && ch && std::strchr(targets, ch) != nullptr;
}

} // namespace

CString::CString(LPCSTR text, int length)
{
    if (text && length > 0)
        m_data.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_data.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR text)
{
    m_data = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_data.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_data[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_data[static_cast<size_t>(index)] = ch;
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(std::string_view(m_data).substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(std::string_view(m_data).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(std::string_view(m_data).substr(m_data.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(LPCSTR chars) const
{
    size_t i = 0;
    while (i < m_data.size() && CharLength(m_data, i) == 1 && IsIn(m_data[i], chars))
        ++i;
    return Left(static_cast<int>(i));
}

CString CString::SpanExcluding(LPCSTR chars) const
{
    int at = FindOneOf(chars);
    return at < 0 ? *this : Left(at);
}

int CString::FindFrom(std::string_view sub, size_t start) const
{
    if (start > m_data.size())
        return -1;
    if (sub.empty())
        return static_cast<int>(start);
    // Walk from the beginning so that start and every candidate lie on character boundaries.
    size_t i = 0;
    while (i < m_data.size()) {
        if (i >= start && m_data.compare(i, sub.size(), sub) == 0)
            return static_cast<int>(i);
        i += CharLength(m_data, i);
    }
    return -1;
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    return FindFrom(std::string_view(&ch, 1), static_cast<size_t>(start));
}

int CString::Find(LPCSTR sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    return FindFrom(sub, static_cast<size_t>(start));
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (size_t i = 0; i < m_data.size(); i += CharLength(m_data, i))
        if (m_data[i] == ch && CharLength(m_data, i) == 1)
            found = static_cast<int>(i);
    return found;
}

int CString::FindOneOf(LPCSTR chars) const
{
    for (size_t i = 0; i < m_data.size(); i += CharLength(m_data, i))
        if (CharLength(m_data, i) == 1 && IsIn(m_data[i], chars))
            return static_cast<int>(i);
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (size_t i = 0; i < m_data.size(); i += CharLength(m_data, i)) {
        if (CharLength(m_data, i) == 1 && m_data[i] == oldCh) {
            m_data[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    if (!oldText || !*oldText)
        return 0;
    std::string_view from(oldText);
    std::string_view to(newText ? newText : "");
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_data.size()) {
        if (m_data.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
            ++count;
        } else {
            size_t len = CharLength(m_data, i);
            out.append(m_data, i, len);
            i += len;
        }
    }
    m_data.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    for (size_t i = 0; i < m_data.size();) {
        size_t len = CharLength(m_data, i);
        if (len == 1 && m_data[i] == ch)
            ++count;
        else
            out.append(m_data, i, len);
        i += len;
    }
    m_data.swap(out);
    return count;
}

int CString::Insert(int index, char ch)
{
    char text[2] = { ch, 0 };
    return Insert(index, text);
}

int CString::Insert(int index, LPCSTR text)
{
    index = std::clamp(index, 0, GetLength());
    if (text) {
        std::string out(m_data, 0, static_cast<size_t>(index));
        out += text;
        out.append(m_data, static_cast<size_t>(index));
        m_data.swap(out);
    }
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_data.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCSTR targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimLeft(char target)
{
    char targets[2] = { target, 0 };
    return TrimLeft(targets);
}
CString& CString::TrimLeft(LPCSTR targets)
{
    size_t i = 0;
    while (i < m_data.size() && !IsGbkLeadByte(static_cast<unsigned char>(m_data[i])) && IsIn(m_data[i], targets))
        ++i;
    m_data.erase(0, i);
    return *this;
}

CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }
CString& CString::TrimRight(char target)
{
    char targets[2] = { target, 0 };
    return TrimRight(targets);
}
CString& CString::TrimRight(LPCSTR targets)
{
    // The last position after which only targets follow, found on character boundaries.
    size_t keep = 0;
    for (size_t i = 0; i < m_data.size();) {
        size_t len = CharLength(m_data, i);
        if (len == 2 || !IsIn(m_data[i], targets))
            keep = i + len;
        i += len;
    }
    m_data.resize(keep);
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_data.size(); i += CharLength(m_data, i))
        if (CharLength(m_data, i) == 1)
            m_data[i] = FoldAscii(m_data[i], false);
    return *this;
}

CString& CString::MakeUpper()
{
    for (size_t i = 0; i < m_data.size(); i += CharLength(m_data, i))
        if (CharLength(m_data, i) == 1)
            m_data[i] = FoldAscii(m_data[i], true);
    return *this;
}

CString& CString::MakeReverse()
{
    std::string out;
    out.reserve(m_data.size());
    for (size_t i = 0; i < m_data.size();) {
        size_t len = CharLength(m_data, i);
        out.insert(0, m_data, i, len);
        i += len;
    }
    m_data.swap(out);
    return *this;
}

int CString::Compare(LPCSTR other) const
{
    int r = std::strcmp(m_data.c_str(), other ? other : "");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int GbkCompareNoCase(LPCSTR a, LPCSTR b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*p || *q) {
        unsigned char c = *p;
        unsigned char d = *q;
        if (IsGbkLeadByte(c) && p[1]) {
            // Both bytes of a two-byte character compare exactly.
            if (c != d)
                return c < d ? -1 : 1;
            if (p[1] != q[1])
                return p[1] < q[1] ? -1 : 1;
            p += 2;
            q += 2;
            continue;
        }
        unsigned char fc = static_cast<unsigned char>(FoldAscii(static_cast<char>(c), false));
        unsigned char fd = static_cast<unsigned char>(IsGbkLeadByte(d) ? d : FoldAscii(static_cast<char>(d), false));
        if (fc != fd)
            return fc < fd ? -1 : 1;
        ++p;
        ++q;
    }
    return 0;
}

int CString::CompareNoCase(LPCSTR other) const { return GbkCompareNoCase(m_data.c_str(), other); }

LPSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_data.resize(static_cast<size_t>(minLength), '\0');
    return m_data.data();
}

LPSTR CString::GetBufferSetLength(int length)
{
    m_data.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength)
{
    size_t length = newLength < 0 ? strnlen(m_data.c_str(), m_data.size()) : static_cast<size_t>(newLength);
    m_data.resize(std::min(length, m_data.size()));
}

void CString::FormatV(LPCSTR format, va_list args) { m_data = PlatformFormatV(format, args); }

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    m_data += PlatformFormatV(format, args);
    va_end(args);
}

CString& CString::operator+=(const CString& other)
{
    m_data += other.m_data;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_data += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_data += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
