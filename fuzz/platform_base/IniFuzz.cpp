// The INI reader and editor over arbitrary file text: the text comes back unchanged, every
// section and key it lists is found again, and a written value reads back.
#include "platform/base/ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using vinq::base::ProfileFile;

static void Require(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileFile file;
    file.Parse(text);
    Require(file.Serialize() == text);

    std::vector<std::string> sections = file.SectionNames();
    for (const std::string& section : sections) {
        std::optional<std::vector<std::string>> keys = file.KeyNames(section);
        Require(keys.has_value());
        for (const std::string& key : *keys)
            Require(file.Value(section, key).has_value());
    }

    std::string section = sections.empty() ? std::string("FUZZ") : sections.back();
    std::optional<std::vector<std::string>> keys = file.KeyNames(section);
    std::string key = keys && !keys->empty() ? keys->front() : std::string("Key");
    file.SetValue(section, key, "value");
    ProfileFile reread;
    reread.Parse(file.Serialize());
    Require(reread.Value(section, key) == std::optional<std::string>("value"));

    Require(reread.RemoveKey(section, key));
    Require(reread.RemoveSection(section));
    return 0;
}
