/*
 * Converts between GBK, UTF-8, UTF-16 and UTF-32 and cuts GBK text at character boundaries.
 * Conversions pass through code points: decoders turn input into char32_t values and encoders
 * write those out in the target form. The GBK side rests on tables filled on first use and only
 * read afterwards. Undecodable bytes become U+FFFD, while code points without a GBK form are
 * dropped, so converting to GBK can lose characters.
 */
#include "platform/base/Gbk.h"

#include <iconv.h>

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Both directions as tables built once from iconv's CP936, so conversions never allocate
// converters and never stop at a bad byte.
struct GbkTables {
    std::vector<char32_t> decode; // index (lead - 0x81) * 256 + trail
    char32_t single80 { 0xFFFD };
    std::unordered_map<char32_t, uint16_t> encode;

    GbkTables()
    {
        // Slots iconv cannot fill stay U+FFFD. If the converter cannot be opened, that holds for
        // the whole table and encode stays empty, so only ASCII converts.
        decode.assign(126 * 256, 0xFFFD);
        iconv_t cd = iconv_open("UTF-32LE", "CP936");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        auto convert = [&](const char* in, size_t inLen) -> char32_t {
            char inBuf[2];
            std::memcpy(inBuf, in, inLen);
            char outBuf[8];
            char* inPtr = inBuf;
            char* outPtr = outBuf;
            size_t inLeft = inLen;
            size_t outLeft = sizeof outBuf;
            // Resets the shared converter, so a rejected pair leaves no state behind for the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Exactly one code point, four bytes, is accepted. The memcpy below reads UTF-32LE
            // bytes as a native value and so relies on a little-endian machine.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0
                || outLeft != 4)
                return 0xFFFD;
            char32_t cp;
            std::memcpy(&cp, outBuf, 4);
            return cp;
        };
        char one = static_cast<char>(0x80);
        single80 = convert(&one, 1);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                char pair[2] = { static_cast<char>(lead), static_cast<char>(trail) };
                char32_t cp = convert(pair, 2);
                // Lead 0xB0 with trail 0xA1 lands at 47 * 256 + 161 = 12193 and holds U+554A.
                decode[static_cast<size_t>(lead - 0x81) * 256 + static_cast<size_t>(trail)] = cp;
                // emplace keeps the first entry, so of several pairs with one code point the
                // lowest is used for encoding. U+FFFD stays out, which makes Utf32ToGbk drop it.
                if (cp != 0xFFFD)
                    encode.emplace(cp, static_cast<uint16_t>(lead << 8 | trail));
            }
        }
        iconv_close(cd);
    }
};

const GbkTables& Tables()
{
    static const GbkTables tables;
    return tables;
}

// U+554A takes the three-byte branch: 0xE5, 0x95, 0x8A.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600: the upper ten bits give 0xD83D, the lower ten 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

std::u32string Utf16ToUtf32(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a high surrogate only with a low one right after it; an unpaired one passes
        // through as its own value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += c;
    }
    return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the number of continuation bytes; -1 marks a stray
        // continuation byte or an invalid lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
            out += 0xFFFD;
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char t = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (t & 0x3F);
        }
        // Only the lead byte is skipped, so decoding picks up again at the next byte: 0xE5 0x41
        // 0x42 gives U+FFFD, 'A', 'B'.
        if (!ok) {
            out += 0xFFFD;
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace

BOOL IsDBCSLeadByte(BYTE c) { return IsGbkLeadByte(c) ? TRUE : FALSE; }

// Finds the longest prefix of at most maxBytes that splits no character: three two-byte characters
// with a limit of 5 give 4.
size_t GbkCutLength(std::string_view text, size_t maxBytes)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t len = GbkCharLength(text, i);
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return i;
}

size_t GbkCutLength(const char* text, size_t maxBytes)
{
    if (!text)
        return 0;
    // One byte beyond the limit is looked at so that a two-byte character straddling it is seen
    // whole and left out. strnlen also stops the scan there when text has no NUL.
    return GbkCutLength(std::string_view(text, strnlen(text, maxBytes + 1)), maxBytes);
}

size_t GbkCopyField(char* field, size_t fieldSize, const char* text)
{
    if (!field || fieldSize == 0)
        return 0;
    // One byte is held back for the NUL. Null text empties the field; bytes behind the NUL keep
    // their old content.
    size_t n = GbkCutLength(text ? text : "", fieldSize - 1);
    if (n)
        std::memcpy(field, text, n);
    field[n] = 0;
    return n;
}

// *length is 0 only for null or empty input, so the loops that step by it always advance. A lead
// byte without a valid trail byte counts as one bad byte, and the byte after it is decoded on its
// own.
char32_t GbkCharToUnicode(const char* text, size_t available, size_t* length)
{
    if (!text || available == 0) {
        if (length)
            *length = 0;
        return 0;
    }
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
        if (length)
            *length = 1;
        return c;
    }
    if (IsGbkLeadByte(c) && available >= 2 && IsGbkTrailByte(static_cast<unsigned char>(text[1]))) {
        if (length)
            *length = 2;
        unsigned char t = static_cast<unsigned char>(text[1]);
        return Tables().decode[static_cast<size_t>(c - 0x81) * 256 + t];
    }
    if (length)
        *length = 1;
    return c == 0x80 ? Tables().single80 : 0xFFFD;
}

std::u32string GbkToUtf32(std::string_view gbk)
{
    std::u32string out;
    out.reserve(gbk.size());
    size_t i = 0;
    while (i < gbk.size()) {
        size_t len = 0;
        out += GbkCharToUnicode(gbk.data() + i, gbk.size() - i, &len);
        i += len;
    }
    return out;
}

std::string Utf32ToGbk(std::u32string_view text)
{
    const GbkTables& tables = Tables();
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        // 0x80 is a single-byte code outside the pair table, so it is checked apart; the 0xFFFD
        // test keeps an unmapped single80 from matching.
        auto it = tables.encode.find(cp);
        if (it != tables.encode.end()) {
            out += static_cast<char>(it->second >> 8);
            out += static_cast<char>(it->second & 0xFF);
        } else if (cp == tables.single80 && cp != 0xFFFD) {
            out += static_cast<char>(0x80);
        }
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    size_t i = 0;
    while (i < gbk.size()) {
        size_t len = 0;
        AppendUtf8(out, GbkCharToUnicode(gbk.data() + i, gbk.size() - i, &len));
        i += len;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) { return Utf32ToGbk(Utf8ToUtf32(utf8)); }

std::u16string GbkToUtf16(std::string_view gbk)
{
    std::u16string out;
    for (char32_t cp : GbkToUtf32(gbk))
        AppendUtf16(out, cp);
    return out;
}

std::string Utf16ToGbk(std::u16string_view text) { return Utf32ToGbk(Utf16ToUtf32(text)); }

// CP_UTF8 selects UTF-8, every other code page is taken as GBK, and the flags are ignored. A
// negative length means NUL-terminated text and counts the NUL, so "A" with -1 returns 2. With
// cchWide 0 only the needed size is returned; too small a buffer fails before anything is written.
int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide)
{
    if (!multiByte || cbMultiByte == 0 || cchWide < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t len = cbMultiByte < 0 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
    std::string_view in(multiByte, len);
    std::u16string out;
    if (codePage == CP_UTF8) {
        for (char32_t cp : Utf8ToUtf32(in))
            AppendUtf16(out, cp);
    } else {
        out = GbkToUtf16(in);
    }
    if (cchWide == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cchWide)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
    return static_cast<int>(out.size());
}

// Follows the same code page, length and size query rules as MultiByteToWideChar, with sizes in
// bytes.
int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte, LPCSTR,
    LPBOOL usedDefaultChar)
{
    if (!wide || cchWide == 0 || cbMultiByte < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t len = 0;
    if (cchWide < 0) {
        while (wide[len])
            ++len;
        ++len;
    } else {
        len = static_cast<size_t>(cchWide);
    }
    std::u16string_view in(reinterpret_cast<const char16_t*>(wide), len);
    std::string out;
    if (codePage == CP_UTF8) {
        for (char32_t cp : Utf16ToUtf32(in))
            AppendUtf8(out, cp);
    } else {
        out = Utf16ToGbk(in);
    }
    // No default character is ever inserted, since characters GBK lacks are dropped instead.
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (cbMultiByte == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cbMultiByte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByte, out.data(), out.size());
    return static_cast<int>(out.size());
}
