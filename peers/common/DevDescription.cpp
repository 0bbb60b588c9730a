#include "peers/common/DevDescription.h"

#include "peers/common/KeyValueFile.h"
#include "platform/base/Gbk.h"

#include <climits>
#include <cstring>
#include <set>

namespace vinq::peers {

namespace {

constexpr int kMaxId = INT_MAX;

bool HeadIds(const KeyValueFile& file, const KeyValueSection& section, size_t count, std::vector<int>* ids, std::string* error)
{
    ids->clear();
    for (const std::string& arg : section.args) {
        int id = 0;
        if (!ParseInt(arg, 1, kMaxId, &id))
            break;
        ids->push_back(id);
    }
    if (ids->size() != count || section.args.size() != count) {
        *error = file.ErrorAt(section.line, "[" + section.kind + "] takes " + std::to_string(count) + " positive number"
                + (count > 1 ? "s" : ""));
        return false;
    }
    return true;
}

bool ReadLevels(SectionReader& reader, DevRoom* room, std::string* error)
{
    std::string levels;
    // The names travel in 360 bytes with their NUL.
    if (!reader.Text("levels", &levels, 359, false, error))
        return false;
    if (levels.empty())
        return true;
    size_t start = 0;
    for (;;) {
        size_t bar = levels.find('|', start);
        std::string name = levels.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (name.empty() || name.size() > 15) {
            *error = reader.Error(reader.Line(), "levels: every name has 1 to 15 bytes of GBK");
            return false;
        }
        room->levelNames.push_back(name);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    if (room->levelNames.size() > 60) {
        *error = reader.Error(reader.Line(), "levels: at most 60 names");
        return false;
    }
    return true;
}

bool ReadRoom(const KeyValueFile& file, const KeyValueSection& section, DevRoom* room, std::string* error)
{
    std::vector<int> ids;
    if (!HeadIds(file, section, 1, &ids, error))
        return false;
    room->id = ids[0];
    SectionReader r(file, section);
    return r.Int("game", &room->gameId, 1, kMaxId, true, error) && r.Text("name", &room->name, 63, true, error)
        && r.Text("area", &room->area, 63, true, error) && r.Text("title", &room->title, 127, true, error)
        && r.Int("options", &room->options, INT_MIN, INT_MAX, false, error)
        && r.Int("config", &room->config, INT_MIN, INT_MAX, false, error) && r.Int("tag", &room->tag, INT_MIN, INT_MAX, false, error)
        && r.Int("pass_on", &room->passOn, INT_MIN, INT_MAX, false, error)
        && r.Int("notice_key", &room->noticeKey, INT_MIN, INT_MAX, false, error)
        && r.Int("notice_interval", &room->noticeInterval, 1, 86400, false, error) && ReadLevels(r, room, error)
        && r.Finish(error);
}

bool ReadTable(const KeyValueFile& file, const KeyValueSection& section, DevTable* table, std::string* error)
{
    std::vector<int> ids;
    if (!HeadIds(file, section, 2, &ids, error))
        return false;
    table->roomId = ids[0];
    table->tableNo = ids[1];
    SectionReader r(file, section);
    return r.IntList("seats", &table->seats, MAX_SEATS, 0, kMaxId, error)
        && r.IntList("lookers", &table->lookers, MAX_LOOKERS, 1, kMaxId, error) && r.Finish(error);
}

bool ReadUser(const KeyValueFile& file, const KeyValueSection& section, DevUser* user, std::string* error)
{
    std::vector<int> ids;
    if (!HeadIds(file, section, 1, &ids, error))
        return false;
    user->id = ids[0];
    SectionReader r(file, section);
    int member = 0, female = 0;
    bool read = r.Text("name", &user->name, 31, true, error) && r.Text("nickname", &user->nickname, 15, false, error)
        && r.Int("portrait", &user->portrait, 0, kMaxId, false, error)
        && r.Int("clothes", &user->clothes, 0, kMaxId, false, error)
        && r.Int("silver", &user->silver, INT_MIN, INT_MAX, false, error)
        && r.Int("level", &user->level, 0, 59, false, error) && r.Int("score", &user->score, INT_MIN, INT_MAX, false, error)
        && r.Int("member", &member, 0, 1, false, error) && r.Int("female", &female, 0, 1, false, error)
        && r.Int("safebox", &user->safeBox, 0, INT_MAX, false, error)
        && r.Text("protect", &user->protectPassword, 9, false, error) && r.Finish(error);
    user->member = member != 0;
    user->female = female != 0;
    if (read && user->protectPassword.find_first_not_of("0123456789") != std::string::npos) {
        *error = r.Error(r.LineOf("protect"), "protect: 1 to 9 digits");
        return false;
    }
    return read;
}

// Every table names rooms and users that are there, each user once at a table.
bool CheckReferences(const KeyValueFile& file, const DevDescription& d, const std::vector<int>& tableLines, std::string* error)
{
    for (size_t i = 0; i < d.tables.size(); ++i) {
        const DevTable& table = d.tables[i];
        auto fail = [&](const std::string& what) {
            *error = file.ErrorAt(tableLines[i], "[table " + std::to_string(table.roomId) + " " + std::to_string(table.tableNo)
                    + "] " + what);
            return false;
        };
        if (!d.FindRoom(table.roomId))
            return fail("names no room of the description");
        std::set<int> seen;
        for (const std::vector<int>* list : { &table.seats, &table.lookers })
            for (int id : *list) {
                if (id == 0)
                    continue;
                if (!d.FindUser(id))
                    return fail("names user " + std::to_string(id) + ", who is not described");
                if (!seen.insert(id).second)
                    return fail("names user " + std::to_string(id) + " twice");
            }
    }
    return true;
}

} // namespace

const DevRoom* DevDescription::FindRoom(int id) const
{
    for (const DevRoom& room : rooms)
        if (room.id == id)
            return &room;
    return nullptr;
}

const DevTable* DevDescription::FindTable(int roomId, int tableNo) const
{
    for (const DevTable& table : tables)
        if (table.roomId == roomId && table.tableNo == tableNo)
            return &table;
    return nullptr;
}

const DevUser* DevDescription::FindUser(int id) const
{
    for (const DevUser& user : users)
        if (user.id == id)
            return &user;
    return nullptr;
}

bool ParseDevDescription(std::string_view text, const std::string& name, DevDescription* description, std::string* error)
{
    KeyValueFile file;
    if (!file.Parse(text, name, error))
        return false;
    DevDescription d;
    std::vector<int> tableLines;
    for (const KeyValueSection& section : file.Sections()) {
        bool read = false, unique = true;
        if (section.kind == "room") {
            DevRoom room;
            read = ReadRoom(file, section, &room, error);
            unique = !d.FindRoom(room.id);
            d.rooms.push_back(std::move(room));
        } else if (section.kind == "table") {
            DevTable table;
            read = ReadTable(file, section, &table, error);
            unique = !d.FindTable(table.roomId, table.tableNo);
            d.tables.push_back(std::move(table));
            tableLines.push_back(section.line);
        } else if (section.kind == "user") {
            DevUser user;
            read = ReadUser(file, section, &user, error);
            unique = !d.FindUser(user.id);
            d.users.push_back(std::move(user));
        } else {
            *error = file.ErrorAt(section.line, "[" + section.kind + "] is no room, table or user");
            return false;
        }
        if (!read)
            return false;
        if (!unique) {
            *error = file.ErrorAt(section.line, "[" + section.kind + "] is described twice");
            return false;
        }
    }
    if (!CheckReferences(file, d, tableLines, error))
        return false;
    *description = std::move(d);
    return true;
}

bool ReadDevDescription(const std::string& diskPath, DevDescription* description, std::string* error)
{
    std::string text;
    return KeyValueFile::ReadText(diskPath, &text, error) && ParseDevDescription(text, diskPath, description, error);
}

RoomRecord RoomRecordOf(const DevRoom& room, const std::string& webBase, const std::string& noticeBase)
{
    RoomRecord record {};
    record.nNoticeFileKey = room.noticeKey;
    record.nOptions = room.options;
    GbkCopyField(record.szAreaName, sizeof record.szAreaName, room.area.c_str());
    GbkCopyField(record.szWebBase, sizeof record.szWebBase, webBase.c_str());
    GbkCopyField(record.szNoticeBase, sizeof record.szNoticeBase, noticeBase.c_str());
    GbkCopyField(record.szDisplayName, sizeof record.szDisplayName, room.name.c_str());
    record.nGameId = room.gameId;
    record.nNoticeInterval = room.noticeInterval;
    record.nConfig = room.config;
    record.nTag = room.tag;
    record.nPassOn = room.passOn;
    record.bHasLevelNames = room.levelNames.empty() ? 0 : 1;
    return record;
}

TableRecord TableRecordOf(const DevTable& table)
{
    TableRecord record {};
    record.nTableNo = table.tableNo;
    return record;
}

PlayerRecord PlayerRecordOf(const DevUser& user, const DevRoom& room, int tableNo, int chair, bool lookOn)
{
    PlayerRecord record {};
    record.nUserId = user.id;
    record.nFlags = user.member ? PLAYER_FLAG_MEMBER : 0;
    GbkCopyField(record.szName, sizeof record.szName, user.name.c_str());
    GbkCopyField(record.szNickName, sizeof record.szNickName, user.nickname.c_str());
    record.bFemale = user.female ? 1 : 0;
    record.nPortraitId = user.portrait;
    record.nClothesId = user.clothes;
    record.nSilver = user.silver;
    record.nLevel = user.level;
    if (user.level < static_cast<int>(room.levelNames.size()))
        GbkCopyField(record.szLevelName, sizeof record.szLevelName, room.levelNames[user.level].c_str());
    record.nScore = user.score;
    record.nTableNo = tableNo;
    record.nChairNo = chair;
    record.bLookOn = lookOn ? 1 : 0;
    return record;
}

} // namespace vinq::peers
