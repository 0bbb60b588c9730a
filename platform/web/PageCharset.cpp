/*
 * Chooses an encoding from the first source that names one, then rewrites the bytes as UTF-8.
 * Detection works on lower-cased copies and searches them as plain text, without parsing HTML.
 * Conversion has a branch for each encoding, and each of them replaces NUL as well, because the
 * layout later takes the page as a C string that a NUL would cut short.
 */
#include "platform/web/PageCharset.h"

#include "platform/base/Gbk.h"

#include <cstdint>

namespace vinq::web {

namespace {

// A <meta> that names the charset sits within the first kilobyte of a page.
const size_t kMetaScan = 1024;
// U+FFFD encoded in UTF-8.
const char kReplacement[] = "\xEF\xBF\xBD";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Upper-case letters are missing because the callers lower the text first.
bool IsLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The label after "charset" in a lower-case text: "charset=utf-8", "charset = 'gbk'".
bool CharsetAfter(const std::string& text, size_t from, std::string* label)
{
    // A "charset" without an equals sign is passed over and the search goes on after its seven
    // letters, so an earlier mention of the word does not hide the real label.
    for (size_t at = text.find("charset", from); at != std::string::npos; at = text.find("charset", at + 7)) {
        size_t p = at + 7;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        if (p >= text.size() || text[p] != '=')
            continue;
        ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '"' || text[p] == '\''))
            ++p;
        size_t end = p;
        while (end < text.size() && IsLabelChar(text[end]))
            ++end;
        if (end > p) {
            *label = text.substr(p, end - p);
            return true;
        }
    }
    return false;
}

bool HasUtf8Bom(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

// The length of the valid UTF-8 sequence at bytes[at] (no overlong forms, surrogates or
// code points above U+10FFFF), 0 when there is none.
size_t Utf8SequenceLength(std::string_view bytes, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(at);
    // Continuation bytes 0x80 to 0xBF cannot lead, 0xC0 and 0xC1 could form nothing but overlong
    // pairs, and leads above 0xF4 would pass U+10FFFF.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4                                                          ? 4
                                                                                                : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    uint8_t second = length > 1 ? byte(at + 1) : 0;
    // These leads restrict their second byte: E0 80 would be overlong and ED A0 would begin a
    // surrogate.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

PageEncoding EncodingFromLabel(std::string_view label)
{
    std::string name = LowerText(label);
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8")
        return PageEncoding::Utf8;
    if (name == "iso-8859-1" || name == "latin1" || name == "iso8859-1" || name == "us-ascii" || name == "ascii"
        || name == "windows-1252" || name == "cp1252")
        return PageEncoding::Latin1;
    // This covers labels such as gb2312 and gb18030, and unknown ones too.
    return PageEncoding::Gbk;
}

// The first label found is final, even if it is unknown. "text/html; charset=GB2312" settles on
// Gbk without a look at the page's own tags.
PageEncoding DetectPageEncoding(std::string_view bytes, std::string_view contentType)
{
    if (HasUtf8Bom(bytes))
        return PageEncoding::Utf8;
    std::string label;
    if (CharsetAfter(LowerText(contentType), 0, &label))
        return EncodingFromLabel(label);
    std::string head = LowerText(bytes.substr(0, kMetaScan));
    for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        // A tag cut off by the scan limit is searched up to the end of the scanned text.
        size_t end = head.find('>', at);
        std::string tag = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (CharsetAfter(tag, 0, &label))
            return EncodingFromLabel(label);
    }
    return PageEncoding::Gbk;
}

std::string PageBytesToUtf8(std::string_view bytes, PageEncoding encoding)
{
    if (HasUtf8Bom(bytes))
        bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    switch (encoding) {
    case PageEncoding::Utf8:
        for (size_t at = 0; at < bytes.size();) {
            size_t length = Utf8SequenceLength(bytes, at);
            // NUL is a valid one-byte sequence, so it needs a test of its own.
            if (length == 0 || bytes[at] == 0) {
                out += kReplacement;
                // Moving on by one byte lets a valid character that follows a broken one still be
                // recognised.
                at += 1;
            } else {
                out.append(bytes.substr(at, length));
                at += length;
            }
        }
        break;
    case PageEncoding::Latin1:
        for (char c : bytes) {
            auto b = static_cast<uint8_t>(c);
            if (b == 0) {
                out += kReplacement;
            } else if (b < 0x80) {
                out += c;
            } else {
                // Latin-1 bytes equal their code points, so two UTF-8 bytes are enough: 0xE9
                // becomes C3 A9.
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        break;
    case PageEncoding::Gbk:
        for (size_t at = 0; at < bytes.size();) {
            size_t end = at;
            // Stepping by whole characters finds the stretch up to the next NUL, which is
            // converted in one call. For "A", NUL, "B" the first pass adds "A" and the
            // replacement, and the second starts at 2. The clamp below covers a last step that
            // lands past the end.
            while (end < bytes.size() && bytes[end] != 0)
                end += GbkCharLength(bytes, end);
            end = end < bytes.size() ? end : bytes.size();
            out += GbkToUtf8(bytes.substr(at, end - at));
            if (end < bytes.size())
                out += kReplacement;
            at = end + 1;
        }
        break;
    }
    return out;
}

} // namespace vinq::web
