#include "tests/support/HandJournal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace journal {

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t bar; (bar = line.find(" | ", at)) != std::string::npos; at = bar + 3)
        fields.push_back(line.substr(at, bar - at));
    fields.push_back(line.substr(at));
    return fields;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool Number(const std::string& text, int* value)
{
    try {
        size_t used = 0;
        *value = std::stoi(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// "<key> n n n ...": exactly count numbers after the key.
bool Numbers(const std::string& field, const std::string& key, size_t count, int* values)
{
    std::vector<std::string> words = Words(field);
    if (words.size() != count + 1 || words[0] != key)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!Number(words[i + 1], &values[i]))
            return false;
    return true;
}

bool Codes(const std::string& field, std::vector<int>* codes)
{
    std::vector<std::string> words = Words(field);
    if (words.empty() || words[0] != "codes")
        return false;
    codes->clear();
    for (size_t i = 1; i < words.size(); ++i) {
        int code = 0;
        if (!Number(words[i], &code) || code < 0 || code >= 108)
            return false;
        codes->push_back(code);
    }
    return true;
}

// The fields after the fixed ones of a play, pass, pay or return: auto, out, next, trick over.
bool Marks(const std::vector<std::string>& fields, size_t from, JournalAct* act)
{
    for (size_t i = from; i < fields.size(); ++i) {
        std::vector<std::string> words = Words(fields[i]);
        if (fields[i] == "auto")
            act->automatic = true;
        else if (fields[i] == "trick over")
            act->trickOver = true;
        else if (words.size() == 2 && words[0] == "out" && Number(words[1], &act->place))
            continue;
        else if (words.size() == 2 && words[0] == "next" && Number(words[1], &act->next))
            continue;
        else if (words.size() == 2 && words[0] == "to" && Number(words[1], &act->to))
            continue;
        else
            return false;
    }
    return true;
}

bool ReadLine(const std::string& line, JournalHand* hand, JournalAct* act, bool* isAct)
{
    const std::vector<std::string> fields = Fields(line);
    const std::vector<std::string> head = Words(fields[0]);
    if (head.empty())
        return false;
    const std::string& kind = head[0];
    *isAct = true;
    int chair = -1;
    if (kind != "hand" && head.size() == 2 && (!Number(head[1], &chair) || chair < 0 || chair > 3))
        return false;
    act->chair = chair;
    if (kind == "hand") {
        *isAct = false;
        std::vector<std::string> where = fields.size() > 1 ? Words(fields[1]) : std::vector<std::string> {};
        std::vector<std::string> level = fields.size() > 2 ? Words(fields[2]) : std::vector<std::string> {};
        std::vector<std::string> state = fields.size() > 4 ? Words(fields[4]) : std::vector<std::string> {};
        int stateWord = 0;
        return fields.size() == 5 && head.size() == 2 && Number(head[1], &hand->bout) && where.size() == 4
            && Number(where[1], &hand->roomId) && Number(where[3], &hand->tableNo) && level.size() == 3
            && level[0] == "level" && Number(level[1], &hand->level) && Numbers(fields[3], "levels", 4, hand->levels.data())
            && state.size() == 2 && Number(state[1], &stateWord) && ((hand->state = static_cast<uint32_t>(stateWord)), true);
    }
    if (kind == "deal") {
        *isAct = false;
        return chair >= 0 && fields.size() == 3 && Codes(fields[2], &hand->dealt[chair]);
    }
    if (kind == "leave") {
        *isAct = false;
        return chair >= 0 && fields.size() == 2 && Numbers(fields[1], "scores", 4, hand->scores.data())
            && ((hand->leaver = chair), true);
    }
    if (kind == "places") {
        *isAct = false;
        return Numbers(fields[0], "places", 4, hand->places.data());
    }
    if (kind == "settle") {
        *isAct = false;
        hand->settled = true;
        return fields.size() == 7 && Numbers(fields[1], "gains", 4, hand->gains.data())
            && Numbers(fields[2], "levels", 4, hand->newLevels.data()) && Numbers(fields[3], "ended", 1, &hand->ended)
            && Numbers(fields[4], "a-state", 1, &hand->aState) && Numbers(fields[5], "scores", 4, hand->scores.data())
            && fields[6].rfind("may leave ", 0) == 0 && Numbers(fields[6].substr(4), "leave", 1, &hand->mayLeave);
    }
    if (kind == "shown") {
        act->kind = ActKind::Shown;
        return fields.size() == 1 && head.size() == 1;
    }
    if (kind == "announce") {
        act->kind = ActKind::Announce;
        if (fields.size() != 3 || !Numbers(fields[2], "leader", 1, &act->leader))
            return false;
        std::vector<std::string> words = Words(fields[1]);
        if (words.size() % 4 != 0)
            return false;
        for (size_t i = 0; i < words.size(); i += 4) {
            int payer = -1, receiver = -1;
            if (words[i + 1] != "pays" || !Number(words[i], &payer) || !Number(words[i + 2], &receiver))
                return false;
            act->payments.emplace_back(payer, receiver);
        }
        return !act->payments.empty();
    }
    if (chair < 0)
        return false;
    if (kind == "refused") {
        act->kind = ActKind::Refused;
        if (fields.size() < 3 || !Number(fields[1], &act->code))
            return false;
        act->reason = line.substr(line.find(" | ", line.find(" | ") + 3) + 3);
        return true;
    }
    if (kind == "automatic") {
        act->kind = ActKind::AutomaticSwitch;
        act->automatic = fields.size() == 2 && fields[1] == "on";
        return fields.size() == 2 && (fields[1] == "on" || fields[1] == "off");
    }
    if (kind == "pass") {
        act->kind = ActKind::Pass;
        return Marks(fields, 1, act);
    }
    if (kind == "resist" || kind == "pay" || kind == "return") {
        act->kind = kind == "resist" ? ActKind::Resist : kind == "pay" ? ActKind::Pay : ActKind::Return;
        return fields.size() >= 3 && Codes(fields[2], &act->codes) && (kind == "resist" || act->codes.size() == 1)
            && Marks(fields, 3, act);
    }
    if (kind == "play") {
        act->kind = ActKind::Play;
        if (fields.size() < 4 || !Codes(fields[2], &act->codes) || act->codes.empty())
            return false;
        // "<name words> 0x<type> value <v>"
        std::vector<std::string> words = Words(fields[3]);
        auto hex = std::find_if(words.begin(), words.end(), [](const std::string& w) { return w.rfind("0x", 0) == 0; });
        if (hex == words.end() || words.end() - hex != 3 || hex[1] != "value" || !Number(*hex, &act->type)
            || !Number(hex[2], &act->value))
            return false;
        return Marks(fields, 4, act);
    }
    return false;
}

} // namespace

bool ReadHandJournal(const std::string& path, JournalHand* hand, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    *hand = {};
    hand->path = path;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        JournalAct act;
        act.lineNo = lineNo;
        bool isAct = false;
        if ((lineNo == 1) != (line.rfind("hand ", 0) == 0) || !ReadLine(line, hand, &act, &isAct)) {
            *error = path + ":" + std::to_string(lineNo) + ": " + line;
            return false;
        }
        if (isAct)
            hand->acts.push_back(std::move(act));
    }
    if (lineNo == 0) {
        *error = path + ": empty";
        return false;
    }
    return true;
}

bool ReadJournalFolder(const std::string& directory, std::vector<JournalHand>* hands, std::string* error)
{
    std::vector<std::string> paths;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(directory, failed))
        if (entry.path().filename().string().rfind("hand-", 0) == 0)
            paths.push_back(entry.path().string());
    if (failed) {
        *error = directory + ": " + failed.message();
        return false;
    }
    // The file names carry the journal's running hand number, zero-padded.
    std::sort(paths.begin(), paths.end());
    hands->clear();
    for (const std::string& path : paths) {
        hands->emplace_back();
        if (!ReadHandJournal(path, &hands->back(), error))
            return false;
    }
    return true;
}

} // namespace journal
