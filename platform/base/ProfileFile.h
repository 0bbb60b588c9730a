// The text of one INI file, read and edited the way the profile functions do it: sections
// and keys are found ignoring case (GBK-safe), blanks around names and values are trimmed,
// the first of repeated sections or keys wins, and every line the edit does not touch is
// written back as it was, with its own line end. Not thread-safe: the profile functions
// hold the file's lock around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vinq::base {

class ProfileFile {
public:
    void Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    // nullopt when the section is missing.
    std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;

    // Replaces the key's line in place, or adds it after the section's last entry, or adds
    // the section at the end. New lines take the line end of the file's first line.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    // The header and every line up to the next section.
    bool RemoveSection(std::string_view section);

private:
    struct Line {
        std::string text;
        bool crlf { false };
    };
    enum class Kind { Other, Section, Key };

    static Kind Classify(std::string_view text, std::string* name, std::string* value);
    size_t FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;
    size_t FindKey(size_t header, std::string_view key) const;
    void InsertLine(size_t at, std::string text);

    std::vector<Line> m_lines;
    bool m_endsWithNewline { true };
    bool m_crlf { true };
};

} // namespace vinq::base
