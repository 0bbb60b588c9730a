#include "peers/common/DevDescription.h"
#include "peers/common/KeyValueFile.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vinq::peers;

namespace {

const std::string kDescription = Utf8(u8R"(# rooms, tables and users
[room 7001]
game = 1070900
name = 初级场
area = 江苏
title = 掼蛋初级房
options = 4
config = 64        # a random-table room
tag = 17
pass_on = 9
notice_key = 3
notice_interval = 120
levels = 2|3|4|5|6|7|8|9|10|J|Q|K|A

[table 7001 1]
seats = 1001 1002 0 1004
lookers = 1005

[user 1001]
name = 张三
nickname = 小张
portrait = 2
clothes = 5
silver = 50000
level = 3
score = -12
member = 1
female = 1
safebox = 7000
protect = 0042
[user 1002]
name = p2
[user 1004]
name = p4
[user 1005]
name = p5
)");

TEST(DevDescription, ReadsRoomsTablesAndUsersAsTheirRecords)
{
    DevDescription d;
    std::string error;
    ASSERT_TRUE(ParseDevDescription(kDescription, "dev.txt", &d, &error)) << error;
    const DevRoom* room = d.FindRoom(7001);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->levelNames.size(), 13u);
    const DevTable* table = d.FindTable(7001, 1);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->seats, (std::vector<int> { 1001, 1002, 0, 1004 }));
    EXPECT_EQ(table->lookers, (std::vector<int> { 1005 }));

    RoomRecord r = RoomRecordOf(*room, "http://127.0.0.1:18080", "http://127.0.0.1:18080");
    EXPECT_STREQ(r.szDisplayName, "初级场");
    EXPECT_STREQ(r.szAreaName, "江苏");
    EXPECT_STREQ(r.szWebBase, "http://127.0.0.1:18080");
    EXPECT_EQ(r.nGameId, 1070900);
    EXPECT_EQ(r.nNoticeInterval, 120);
    EXPECT_EQ(r.nOptions, 4);
    EXPECT_EQ(r.nConfig, 64);
    EXPECT_EQ(r.nTag, 17);
    EXPECT_EQ(r.nPassOn, 9);
    EXPECT_EQ(r.nNoticeFileKey, 3);
    EXPECT_EQ(r.bHasLevelNames, 1);

    PlayerRecord p = PlayerRecordOf(*d.FindUser(1001), *room, 1, 0, false);
    EXPECT_EQ(p.nUserId, 1001);
    EXPECT_EQ(p.nFlags, PLAYER_FLAG_MEMBER);
    EXPECT_STREQ(p.szName, "张三");
    EXPECT_STREQ(p.szNickName, "小张");
    EXPECT_STREQ(p.szLevelName, "5");
    EXPECT_EQ(p.nPortraitId, 2);
    EXPECT_EQ(p.nClothesId, 5);
    EXPECT_EQ(p.nSilver, 50000);
    EXPECT_EQ(p.nScore, -12);
    EXPECT_EQ(p.bFemale, 1);
    EXPECT_EQ(p.nTableNo, 1);
    EXPECT_EQ(p.nChairNo, 0);
    EXPECT_EQ(p.bLookOn, 0);
    EXPECT_EQ(PlayerRecordOf(*d.FindUser(1005), *room, 1, 2, true).bLookOn, 1);
    EXPECT_EQ(d.FindUser(1001)->safeBox, 7000);
    EXPECT_EQ(d.FindUser(1001)->protectPassword, "0042");
    EXPECT_EQ(d.FindUser(1002)->protectPassword, "") << "no protection password";
}

TEST(DevDescription, AMalformedDescriptionNamesTheFileTheLineAndWhatIsWrong)
{
    const std::string user = "[user 1]\nname = a\n";
    const struct {
        std::string text, error;
    } cases[] = {
        { "name = a\n", "d.txt:1: an entry before any section head" },
        { "[user 1\n", "d.txt:1: a section head must end in ']'" },
        { "[]\n", "d.txt:1: an empty section head" },
        { user + "colour\n", "d.txt:3: expected \"key = value\"" },
        { user + "Name = b\n", "d.txt:3: a key is made of a-z, 0-9 and '_'" },
        { user + "name = b\n", "d.txt:3: name is given twice" },
        { user + "silver = 12x\n", "d.txt:3: [user 1] silver must be a whole number from -2147483648 to 2147483647" },
        { user + "silver = 99999999999\n", "d.txt:3: [user 1] silver must be a whole number from -2147483648 to 2147483647" },
        { user + "member = 2\n", "d.txt:3: [user 1] member must be a whole number from 0 to 1" },
        { user + "colour = red\n", "d.txt:3: [user 1] has no key colour" },
        { user + "protect = 12a4\n", "d.txt:3: [user 1] protect: 1 to 9 digits" },
        { "[user 1]\nname = " + std::string(32, 'n') + "\n", "d.txt:2: [user 1] name is longer than 31 bytes of GBK" },
        { "[user 1]\nname = " + Utf8(u8"一二三四五六七八九十一二三四五六") + "\n",
            "d.txt:2: [user 1] name is longer than 31 bytes of GBK" },
        { "[user 1]\nnickname = a\n", "d.txt:1: [user 1] name is missing" },
        { "[user x]\nname = a\n", "d.txt:1: [user] takes 1 positive number" },
        { "[user 1 2]\nname = a\n", "d.txt:1: [user] takes 1 positive number" },
        { user + user, "d.txt:3: [user] is described twice" },
        { "[seat 1]\n", "d.txt:1: [seat] is no room, table or user" },
        { "[table 7 1]\nseats = 1\n", "d.txt:1: [table 7 1] names no room of the description" },
        { "[room 7]\ngame = 1\nname = r\narea = a\ntitle = t\n[table 7 1]\nseats = 1 2\n" + user,
            "d.txt:6: [table 7 1] names user 2, who is not described" },
        { "[room 7]\ngame = 1\nname = r\narea = a\ntitle = t\n[table 7 1]\nseats = 1\nlookers = 1\n" + user,
            "d.txt:6: [table 7 1] names user 1 twice" },
        { "[table 7 1]\nseats = 1 2 3 4 5 6 7 8 9\n", "d.txt:2: [table 7 1] seats holds more than 8 numbers" },
        { "[room 7]\ngame = 1\nname = r\narea = a\ntitle = t\nlevels = 2||4\n", "d.txt:1: [room 7] levels: every name has 1 to 15 bytes of GBK" },
        { user + "nickname = \xff\xfe\n", "d.txt:3: the value of nickname is no UTF-8 text GBK can hold" },
        { user + std::string("nickname = a\0b\n", 15), "d.txt:3: holds a NUL byte" },
    };
    for (const auto& c : cases) {
        DevDescription d;
        std::string error;
        EXPECT_FALSE(ParseDevDescription(c.text, "d.txt", &d, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    DevDescription d;
    std::string error;
    EXPECT_FALSE(ReadDevDescription("/no/such/description.txt", &d, &error));
    EXPECT_EQ(error, "/no/such/description.txt: cannot be read");
}

TEST(DevDescription, CommentsBlankLinesAndCarriageReturnsAreNothing)
{
    DevDescription d;
    std::string error;
    ASSERT_TRUE(ParseDevDescription("# only a comment\r\n\r\n  [user 5]  \r\n  name =  x y  # a comment\r\n", "d.txt", &d, &error))
        << error;
    ASSERT_EQ(d.users.size(), 1u);
    EXPECT_EQ(d.users[0].name, "x y");
}

} // namespace
