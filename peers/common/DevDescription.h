// The development description of the stand-in platform: its rooms, tables and users, one
// file that the stand-in hall hands to the clients as their records and that the stand-in
// server keeps as its state, so that both agree. Read from the peers' key-value text
// (KeyValueFile.h):
//   [room <id>]          game, name, area, title, options, config, tag, pass_on,
//                        notice_key, notice_interval, levels ("2|3|...|A", optional)
//   [table <room> <no>]  seats (user ids from chair 0; 0 leaves a chair empty), lookers
//   [user <id>]          name, nickname, portrait, clothes, silver, level, score, member, female,
//                        safebox (the silver in the safe box), protect (the protection password:
//                        1 to 9 digits; none when absent)
// Texts are GBK once read, each checked against its record field. Any thread.
#pragma once

#include "framework/GameRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace vinq::peers {

struct DevRoom {
    int id { 0 };
    int gameId { 0 };
    std::string name;  // the room's display name (RoomRecord +212)
    std::string area;  // +20
    std::string title; // the window title, command-line field 10
    int options { 0 };
    int config { 0 };
    int tag { 0 };
    int passOn { 0 };
    int noticeKey { 0 };
    int noticeInterval { 300 };
    std::vector<std::string> levelNames; // by level key from 0; empty when the room names none
};

struct DevTable {
    int roomId { 0 };
    int tableNo { 0 };
    std::vector<int> seats;   // by chair
    std::vector<int> lookers;
};

struct DevUser {
    int id { 0 };
    std::string name;
    std::string nickname;
    int portrait { 0 };
    int clothes { 0 };
    int silver { 0 };
    int level { 0 };
    int score { 0 };
    bool member { false };
    bool female { false };
    int safeBox { 0 };
    std::string protectPassword; // digits; empty: none
};

struct DevDescription {
    std::vector<DevRoom> rooms;
    std::vector<DevTable> tables;
    std::vector<DevUser> users;

    const DevRoom* FindRoom(int id) const;
    const DevTable* FindTable(int roomId, int tableNo) const;
    const DevUser* FindUser(int id) const;
};

// False with "<file>:<line>: <what>" when the file is missing or malformed.
bool ReadDevDescription(const std::string& diskPath, DevDescription* description, std::string* error);
bool ParseDevDescription(std::string_view text, const std::string& name, DevDescription* description, std::string* error);

// The records of the description, as the hall hands them over. The room's web and notice
// bases are the deployment's, not the description's.
RoomRecord RoomRecordOf(const DevRoom& room, const std::string& webBase, const std::string& noticeBase);
TableRecord TableRecordOf(const DevTable& table);
PlayerRecord PlayerRecordOf(const DevUser& user, const DevRoom& room, int tableNo, int chair, bool lookOn);

} // namespace vinq::peers
