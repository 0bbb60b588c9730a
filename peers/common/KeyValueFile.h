// The stand-ins' own text files (the development description, the hall's settings): UTF-8
// lines of "[kind args...]" section heads and "key = value" entries; '#' starts a comment,
// blank lines are skipped. Every error names the file, the line and what is wrong. The values
// are handed on as GBK, the system's text. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vinq::peers {

struct KeyValueEntry {
    int line { 0 };
    std::string key;
    std::string value; // GBK, blanks trimmed
};

struct KeyValueSection {
    int line { 0 };
    std::string kind;              // the head's first word (as written, UTF-8)
    std::vector<std::string> args; // the head's further words
    std::vector<KeyValueEntry> entries;
};

class KeyValueFile {
public:
    // The bytes of a file of at most 1 MiB; false with the reason.
    static bool ReadText(const std::string& diskPath, std::string* text, std::string* error);
    // Reads and parses the file; false with "<name>:<line>: <what>" in *error.
    bool Read(const std::string& diskPath, std::string* error);
    // The same from a text already read; name stands for the file in errors.
    bool Parse(std::string_view text, const std::string& name, std::string* error);

    const std::vector<KeyValueSection>& Sections() const { return m_sections; }
    const std::string& Name() const { return m_name; }
    // "<name>:<line>: <what>", for the readers' own checks.
    std::string ErrorAt(int line, const std::string& what) const;

private:
    std::string m_name;
    std::vector<KeyValueSection> m_sections;
};

// The fields of one section, each taken once: a reader asks for every key it knows, then
// Finish reports a key it never asked for (a misspelt key is an error, not a silent default).
class SectionReader {
public:
    SectionReader(const KeyValueFile& file, const KeyValueSection& section) : m_file(file), m_section(section) { }

    // Each false with the error set when the key is there but malformed, or missing and required.
    bool Text(const char* key, std::string* value, size_t maxBytes, bool required, std::string* error);
    bool Int(const char* key, int* value, int min, int max, bool required, std::string* error);
    bool IntList(const char* key, std::vector<int>* values, size_t maxCount, int min, int max, std::string* error);
    bool Finish(std::string* error) const;

    // "<name>:<line>: [<head>] <what>".
    std::string Error(int line, const std::string& what) const;
    // The line of the key, else the head's.
    int LineOf(const char* key) const;
    int Line() const { return m_section.line; }

private:
    const KeyValueEntry* Find(const char* key);

    const KeyValueFile& m_file;
    const KeyValueSection& m_section;
    std::vector<std::string> m_asked;
};

// A decimal int in [min, max], the whole text; false for anything else.
bool ParseInt(std::string_view text, int min, int max, int* value);

} // namespace vinq::peers
