// MFC's CString of the multi-byte build: a byte string holding GBK text. Searches step over
// two-byte characters, so a trail byte is never taken for '\\' or a letter; case folding
// touches single-byte ASCII letters only. A CString is used by one thread at a time.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR text) : m_data(text ? text : "") { }
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);
    CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) { }
    explicit CString(std::string_view text) : m_data(text) { }
    explicit CString(const std::string& text) : m_data(text) { }

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_data.size()); }
    BOOL IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator LPCSTR() const { return m_data.c_str(); }
    LPCSTR GetString() const { return m_data.c_str(); }
    const std::string& Str() const { return m_data; }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR chars) const;
    CString SpanExcluding(LPCSTR chars) const;

    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR chars) const;

    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char target);
    CString& Trim(LPCSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(LPCSTR targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(LPCSTR targets);

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    int Compare(LPCSTR other) const;
    int CompareNoCase(LPCSTR other) const;
    int Collate(LPCSTR other) const { return Compare(other); }

    // The buffer holds at least minLength bytes plus a NUL until ReleaseBuffer.
    LPSTR GetBuffer(int minLength = 0);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    void Format(LPCSTR format, ...);
    void FormatV(LPCSTR format, va_list args);
    void AppendFormat(LPCSTR format, ...);
    void Append(LPCSTR text) { *this += text; }
    void AppendChar(char ch) { m_data += ch; }

    CString& operator+=(const CString& other);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
    friend bool operator!=(LPCSTR a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    // Byte offset of the character boundary search results; -1 when absent.
    int FindFrom(std::string_view sub, size_t start) const;

    std::string m_data;
};

// Case-insensitive comparison of GBK texts as CompareNoCase does it, for plain char texts.
int GbkCompareNoCase(LPCSTR a, LPCSTR b);
