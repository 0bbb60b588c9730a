#include "tools/assetgen/ExpectedList.h"

#include "platform/base/Gbk.h"
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/TextTable.h"

namespace vinq::tools {

namespace {

struct VoicePack {
    const char* pack;
    const char* prefix;
};
const VoicePack kVoicePacks[] = {
    { "skins\\lbFemaleSound.zvr", "lb_female_" },
    { "skins\\lbMaleSound.zvr", "lb_" },
    { "skins\\whFemaleSound.zvr", "wh_female_" },
    { "skins\\whMaleSound.zvr", "wh_" },
};

bool ParseCount(const std::string& text, int* value)
{
    if (text == "-")
        return true;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    *value = static_cast<int>(v);
    return *end == 0 && v > 0;
}

bool ParseSize(const std::string& text, int* width, int* height)
{
    if (text == "-")
        return true;
    size_t x = text.find('x');
    return x != std::string::npos && ParseCount(text.substr(0, x), width) && ParseCount(text.substr(x + 1), height);
}

} // namespace

bool ReadExpectedList(const std::string& path, std::vector<ExpectedResource>* list, std::string* error)
{
    std::vector<TableRow> rows;
    if (!ReadTextTable(path, CellSplit::Tabs, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        const std::vector<std::string>& f = row.cells;
        ExpectedResource r;
        bool ok = f.size() == 5 && !f[1].empty() && !f[2].empty() && ParseCount(f[3], &r.frames)
            && ParseSize(f[4], &r.width, &r.height);
        if (ok && f[0] != "main" && f[0] != "sign" && f[0] != "voices" && f[0] != "file")
            ok = false;
        if (!ok) {
            *error = path + ":" + std::to_string(row.line) + ": want main|sign|voices|file, NAME, KIND, FRAMES|-, WxH|-";
            return false;
        }
        r.name = Utf8ToGbk(f[1]);
        r.kind = f[2];
        if (f[0] == "voices") {
            for (const VoicePack& v : kVoicePacks) {
                ExpectedResource voice = r;
                voice.pack = v.pack;
                voice.name = v.prefix + r.name;
                list->push_back(voice);
            }
            continue;
        }
        r.pack = f[0] == "main" ? kMainPack : f[0] == "sign" ? kSignPack : "";
        list->push_back(r);
    }
    return true;
}

} // namespace vinq::tools
