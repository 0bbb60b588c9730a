/*
 * Keeps a file as an ordered list of lines and works out what a line means through Classify at
 * each lookup, so there is no index to keep in step with edits. A lookup finds the section header,
 * then searches the lines up to the next header for the key; lines before the first header are
 * never reached by key. Line indexes hold only until the next insert or erase. Parse followed by
 * Serialize without an edit gives back the same bytes, including a missing final line end.
 */
#include "platform/base/ProfileFile.h"

#include "platform/base/Gbk.h"

namespace vinq::base {

namespace {

// A CR that is not part of a line end (a file ending in CR) counts as a blank too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Trimming byte by byte is sound at the back too: GBK trail bytes start at 0x40, so none equals a
// blank, tab or CR.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// CompareNoCase's rule over whole byte strings (a file may hold NUL bytes).
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Two-byte characters must match exactly. A trail byte may have the value of an ASCII
        // letter, and folding its case would make two different characters equal.
        if (GbkCharLength(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (AsciiToLower(a[i]) != AsciiToLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The first single-byte ch of text, stepping over two-byte characters whose trail byte
// may equal it (']' is a valid trail byte).
size_t FindSingleByte(std::string_view text, char ch)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (GbkCharLength(text, i) == 2)
            ++i;
        else if (text[i] == ch)
            return i;
    }
    return std::string_view::npos;
}

}

// "a\r\nb" becomes "a" with crlf set and "b" unterminated, so m_endsWithNewline is false and
// m_crlf true. Text that ends in a line feed adds no empty last line, as nothing is left to loop
// over.
void ProfileFile::Parse(std::string_view text)
{
    m_lines.clear();
    m_endsWithNewline = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        Line line;
        std::string_view piece = text.substr(0, end);
        if (end != std::string_view::npos && !piece.empty() && piece.back() == '\r') {
            piece.remove_suffix(1);
            line.crlf = true;
        }
        line.text = std::string(piece);
        m_lines.push_back(std::move(line));
        if (end == std::string_view::npos) {
            m_endsWithNewline = false;
            break;
        }
        text.remove_prefix(end + 1);
    }
    // A file of one unterminated line says nothing about its line ends: CR LF, as Windows.
    bool known = m_lines.size() > 1 || (m_lines.size() == 1 && m_endsWithNewline);
    m_crlf = known ? m_lines.front().crlf : true;
    // The last line had no end of its own; it gets the file's, which Serialize writes once another
    // line follows it.
    if (!m_endsWithNewline)
        m_lines.back().crlf = m_crlf;
}

std::string ProfileFile::Serialize() const
{
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i].text;
        if (i + 1 < m_lines.size() || m_endsWithNewline)
            text += m_lines[i].crlf ? "\r\n" : "\n";
    }
    return text;
}

// The bracket is tested before '=', so "[a=b]" is a section. A missing ']' takes the rest of the
// line as the name, and text after ']' is ignored. Only the first '=' splits: "a = b = c" gives
// "a" and "b = c". For Other, name keeps its old content, so callers must check the kind first;
// value may be null, name may not.
ProfileFile::Kind ProfileFile::Classify(std::string_view text, std::string* name, std::string* value)
{
    std::string_view trimmed = TrimBlanks(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        std::string_view inner = trimmed.substr(1);
        *name = std::string(TrimBlanks(inner.substr(0, FindSingleByte(inner, ']'))));
        return Kind::Section;
    }
    size_t equals = FindSingleByte(trimmed, '=');
    if (equals == std::string_view::npos)
        return Kind::Other;
    *name = std::string(TrimBlanks(trimmed.substr(0, equals)));
    if (value)
        *value = std::string(TrimBlanks(trimmed.substr(equals + 1)));
    return Kind::Key;
}

size_t ProfileFile::FindSection(std::string_view section) const
{
    std::string name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (Classify(m_lines[i].text, &name, nullptr) == Kind::Section && SameName(name, section))
            return i;
    return std::string::npos;
}

// One past the section's last line: the index of the next header, or the line count for the last
// section. Header must be a valid index from FindSection.
size_t ProfileFile::SectionEnd(size_t header) const
{
    std::string name;
    size_t i = header + 1;
    while (i < m_lines.size() && Classify(m_lines[i].text, &name, nullptr) != Kind::Section)
        ++i;
    return i;
}

size_t ProfileFile::FindKey(size_t header, std::string_view key) const
{
    std::string name;
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (Classify(m_lines[i].text, &name, nullptr) == Kind::Key && SameName(name, key))
            return i;
    return std::string::npos;
}

std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    size_t line = FindKey(header, key);
    if (line == std::string::npos)
        return std::nullopt;
    std::string name;
    std::string value;
    Classify(m_lines[line].text, &name, &value);
    return value;
}

// Repeated sections are listed each time they occur, though lookups by name reach only the first.
std::vector<std::string> ProfileFile::SectionNames() const
{
    std::vector<std::string> names;
    std::string name;
    for (const Line& line : m_lines)
        if (Classify(line.text, &name, nullptr) == Kind::Section)
            names.push_back(name);
    return names;
}

std::optional<std::vector<std::string>> ProfileFile::KeyNames(std::string_view section) const
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    std::vector<std::string> names;
    std::string name;
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (Classify(m_lines[i].text, &name, nullptr) == Kind::Key)
            names.push_back(name);
    return names;
}

void ProfileFile::InsertLine(size_t at, std::string text)
{
    // An unterminated last line is no longer last after this and gains its line end in Serialize;
    // the flag ends the new line too. Adding "b" to "a" gives "a\r\nb\r\n".
    if (at == m_lines.size())
        m_endsWithNewline = true;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(text), m_crlf });
}

void ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    // The whole line is rebuilt, so setting "key" to 2 turns "Key = 1" into "key=2", with the
    // caller's spelling and no blanks. Its line end stays, as only the text is assigned.
    std::string text = std::string(key) + "=" + std::string(value);
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        InsertLine(m_lines.size(), std::string("[").append(section).append("]"));
        InsertLine(m_lines.size(), std::move(text));
        return;
    }
    size_t line = FindKey(header, key);
    if (line != std::string::npos) {
        m_lines[line].text = std::move(text);
        return;
    }
    size_t at = SectionEnd(header);
    // Backs over blank lines so that the gap before the next section stays there. With "[a]",
    // "x=1", "", "[b]" the end is 3 and the new line goes in at 2. The bound keeps it below the
    // header.
    while (at > header + 1 && TrimBlanks(m_lines[at - 1].text).empty())
        --at;
    InsertLine(at, std::move(text));
}

// The header stays behind, so the list can't become empty here. An unterminated file stays so: the
// line before a removed last line then loses its line end in Serialize.
bool ProfileFile::RemoveKey(std::string_view section, std::string_view key)
{
    size_t header = FindSection(section);
    size_t line = header == std::string::npos ? header : FindKey(header, key);
    if (line == std::string::npos)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool ProfileFile::RemoveSection(std::string_view section)
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
        m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    // Returns to the state Parse leaves for empty text, where there is no last line to be
    // unterminated.
    if (m_lines.empty())
        m_endsWithNewline = true;
    return true;
}

} // namespace vinq::base
