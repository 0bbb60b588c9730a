#include "peers/common/KeyValueFile.h"

#include "platform/base/Gbk.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace vinq::peers {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream in { std::string(text) };
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

} // namespace

bool ParseInt(std::string_view text, int min, int max, int* value)
{
    long long parsed = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || error != std::errc() || last != end || parsed < min || parsed > max)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool KeyValueFile::ReadText(const std::string& diskPath, std::string* text, std::string* error)
{
    std::ifstream in(diskPath, std::ios::binary);
    if (!in) {
        *error = diskPath + ": cannot be read";
        return false;
    }
    text->assign(kMaxFileBytes + 1, '\0');
    in.read(text->data(), static_cast<std::streamsize>(text->size()));
    text->resize(static_cast<size_t>(in.gcount()));
    if (text->size() > kMaxFileBytes) {
        *error = diskPath + ": longer than 1 MiB";
        return false;
    }
    return true;
}

bool KeyValueFile::Read(const std::string& diskPath, std::string* error)
{
    std::string text;
    return ReadText(diskPath, &text, error) && Parse(text, diskPath, error);
}

bool KeyValueFile::Parse(std::string_view text, const std::string& name, std::string* error)
{
    m_name = name;
    m_sections.clear();
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (raw.find('\0') != std::string_view::npos) {
            *error = ErrorAt(number, "holds a NUL byte");
            return false;
        }
        std::string_view line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                *error = ErrorAt(number, "a section head must end in ']'");
                return false;
            }
            std::vector<std::string> words = Words(line.substr(1, line.size() - 2));
            if (words.empty()) {
                *error = ErrorAt(number, "an empty section head");
                return false;
            }
            KeyValueSection section;
            section.line = number;
            section.kind = words[0];
            section.args.assign(words.begin() + 1, words.end());
            m_sections.push_back(std::move(section));
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            *error = ErrorAt(number, "expected \"key = value\"");
            return false;
        }
        if (m_sections.empty()) {
            *error = ErrorAt(number, "an entry before any section head");
            return false;
        }
        std::string key(Trim(line.substr(0, equals)));
        if (key.empty() || !std::all_of(key.begin(), key.end(), IsKeyChar)) {
            *error = ErrorAt(number, "a key is made of a-z, 0-9 and '_'");
            return false;
        }
        std::string_view value = Trim(line.substr(equals + 1));
        std::string gbk = Utf8ToGbk(value);
        if (GbkToUtf8(gbk) != value) {
            *error = ErrorAt(number, "the value of " + key + " is no UTF-8 text GBK can hold");
            return false;
        }
        KeyValueSection& section = m_sections.back();
        for (const KeyValueEntry& entry : section.entries)
            if (entry.key == key) {
                *error = ErrorAt(number, key + " is given twice");
                return false;
            }
        section.entries.push_back(KeyValueEntry { number, key, gbk });
    }
    return true;
}

std::string KeyValueFile::ErrorAt(int line, const std::string& what) const
{
    return m_name + ":" + std::to_string(line) + ": " + what;
}

const KeyValueEntry* SectionReader::Find(const char* key)
{
    m_asked.push_back(key);
    for (const KeyValueEntry& entry : m_section.entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

std::string SectionReader::Error(int line, const std::string& what) const
{
    std::string head = m_section.kind;
    for (const std::string& arg : m_section.args)
        head += " " + arg;
    return m_file.ErrorAt(line, "[" + head + "] " + what);
}

int SectionReader::LineOf(const char* key) const
{
    for (const KeyValueEntry& entry : m_section.entries)
        if (entry.key == key)
            return entry.line;
    return m_section.line;
}

bool SectionReader::Text(const char* key, std::string* value, size_t maxBytes, bool required, std::string* error)
{
    const KeyValueEntry* entry = Find(key);
    if (!entry) {
        if (required)
            *error = Error(m_section.line, std::string(key) + " is missing");
        return !required;
    }
    if (entry->value.size() > maxBytes) {
        *error = Error(entry->line, std::string(key) + " is longer than " + std::to_string(maxBytes) + " bytes of GBK");
        return false;
    }
    *value = entry->value;
    return true;
}

bool SectionReader::Int(const char* key, int* value, int min, int max, bool required, std::string* error)
{
    const KeyValueEntry* entry = Find(key);
    if (!entry) {
        if (required)
            *error = Error(m_section.line, std::string(key) + " is missing");
        return !required;
    }
    if (!ParseInt(entry->value, min, max, value)) {
        *error = Error(entry->line,
            std::string(key) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    return true;
}

bool SectionReader::IntList(const char* key, std::vector<int>* values, size_t maxCount, int min, int max, std::string* error)
{
    const KeyValueEntry* entry = Find(key);
    values->clear();
    if (!entry)
        return true;
    for (const std::string& word : Words(entry->value)) {
        int value = 0;
        if (!ParseInt(word, min, max, &value)) {
            *error = Error(entry->line, std::string(key) + " holds \"" + GbkToUtf8(word) + "\", not a whole number from "
                    + std::to_string(min) + " to " + std::to_string(max));
            return false;
        }
        values->push_back(value);
    }
    if (values->size() > maxCount) {
        *error = Error(entry->line, std::string(key) + " holds more than " + std::to_string(maxCount) + " numbers");
        return false;
    }
    return true;
}

bool SectionReader::Finish(std::string* error) const
{
    for (const KeyValueEntry& entry : m_section.entries)
        if (std::find(m_asked.begin(), m_asked.end(), entry.key) == m_asked.end()) {
            *error = Error(entry.line, "has no key " + entry.key);
            return false;
        }
    return true;
}

} // namespace vinq::peers
