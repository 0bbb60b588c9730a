/*
 * Exercises the player records, room bits and portrait lists held by CStateGameApp. Tests write
 * its fields directly (m_seats, m_lookers, m_levelNames, m_room) and read the outcome back through
 * the accessors, so what is checked is the lookup and conversion between the two. Every test
 * builds its own app and shares no state with the others. Text lengths count bytes, and a Chinese
 * character takes two of them here, which decides where names are cut.
 */
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"

#include "platform/gdi/Gdi.h"
#include "tests/support/BmpFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Repeat(const std::string& text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// Fills a fixed field with the bytes of text, with no NUL when text fills it.
template <size_t N> void Fill(char (&field)[N], const std::string& text)
{
    // Zeroing first is what ends a text shorter than the field. A longer one is cut at N bytes,
    // even in the middle of a character.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

PlayerRecord Player(int userId, int chair, const char* name, const char* nickName = "")
{
    // The empty braces zero the remaining fields, so flags, portrait and unwelcome mark stay 0
    // unless a test sets them.
    PlayerRecord record {};
    record.nUserId = userId;
    record.nChairNo = chair;
    Fill(record.szName, name);
    Fill(record.szNickName, nickName);
    return record;
}

} // namespace

TEST(GameRecords, PlayerFromBriefConvertsTimeAndLevelAndCutsNamesAtCharacters)
{
    CStateGameApp app;
    app.m_levelNames[3] = "三级";
    struct Case {
        int seconds;
        int minutes;
        std::string name;
        std::string expectedName;
        std::string nickName;
        std::string expectedNickName;
    };
    const std::string pai = "牌";
    // Minutes are seconds / 60 rounded towards zero: 125 gives 2 and -59 gives 0, not -1. A name
    // keeps at most 31 bytes plus its NUL. "a" and 15 characters make exactly 31, so only the "b"
    // goes; "ab" and 15 characters make 32, and cutting at 31 would split the last character, so
    // 30 bytes stay. Nicknames keep 15 bytes: 8 characters are 16, so 7 remain.
    const Case cases[] = {
        { 125, 2, "小明", "小明", "", "" },
        { -59, 0, "a" + Repeat(pai, 15) + "b", "a" + Repeat(pai, 15), Repeat(pai, 8), Repeat(pai, 7) },
        { 3599, 59, "ab" + Repeat(pai, 15), "ab" + Repeat(pai, 14), "nick", "nick" },
        { 0, 0, "", "", "", "" },
    };
    for (const Case& c : cases) {
        PlayerBrief brief {};
        brief.nUserId = 77;
        brief.nChairNo = 2;
        brief.nTableNo = 9;
        brief.nLevel = 3;
        brief.nSilver = 1000;
        brief.nScore = -5;
        brief.nWins = 4;
        brief.nCarried = 11;
        brief.nPlaySeconds = c.seconds;
        Fill(brief.szName, c.name);
        Fill(brief.szNickName, c.nickName);
        PlayerRecord record {};
        app.PlayerFromBrief(&record, &brief);
        EXPECT_EQ(record.nPlayMinutes, c.minutes) << c.seconds;
        EXPECT_EQ(record.nPlaySeconds, c.seconds);
        EXPECT_STREQ(record.szName, c.expectedName.c_str());
        EXPECT_STREQ(record.szNickName, c.expectedNickName.c_str());
        EXPECT_STREQ(record.szLevelName, "三级");
        EXPECT_EQ(record.nChairNo, 2);
        EXPECT_EQ(record.nTableNo, 9);

        PlayerBrief back {};
        // The way back starts from the converted record, so the brief receives the name already
        // cut, while the seconds return exact because the record keeps them beside the minutes.
        app.BriefFromPlayer(&back, &record);
        EXPECT_EQ(back.nUserId, 77);
        EXPECT_EQ(back.nChairNo, 2);
        EXPECT_EQ(back.nTableNo, 9);
        EXPECT_EQ(back.nSilver, 1000);
        EXPECT_EQ(back.nScore, -5);
        EXPECT_EQ(back.nWins, 4);
        EXPECT_EQ(back.nCarried, 11);
        EXPECT_EQ(back.nPlaySeconds, c.seconds);
        EXPECT_STREQ(back.szName, c.expectedName.c_str());
    }
}

TEST(GameRecords, SeatsAreSearchedBeforeLookers)
{
    CStateGameApp app;
    app.m_seats[2] = Player(7, 2, "座位");
    app.m_lookers[5] = Player(7, 6, "旁观");
    app.m_lookers[6] = Player(9, 1, "看客");
    app.m_lookers[6].nFlags = PLAYER_FLAG_MEMBER;
    app.m_lookers[6].bUnwelcome = 1;

    // Id 7 is in both arrays. Comparing addresses proves that the seat's own record is returned,
    // and the chair below must be 2, not the looker's 6.
    EXPECT_EQ(app.FindPlayer(7), &app.m_seats[2]);
    EXPECT_FALSE(app.IsLooker(7));
    EXPECT_EQ(app.GetPlayerChair(7), 2);
    EXPECT_EQ(app.GetPlayerName(7), "座位");
    EXPECT_TRUE(app.IsLooker(9));
    EXPECT_EQ(app.IsPlayerMember(9), 1);
    EXPECT_EQ(app.IsUnwelcome(9), 1);
    EXPECT_EQ(app.IsPlayerMember(7), 0);

    // An unknown id gives neutral values instead of failing. The chair is -1 because 0 is a real
    // chair.
    EXPECT_EQ(app.FindPlayer(1234), nullptr);
    EXPECT_FALSE(app.IsLooker(1234));
    EXPECT_EQ(app.GetPlayerChair(1234), -1);
    EXPECT_EQ(app.GetPortraitId(1234), 0);
    EXPECT_EQ(app.IsFriend(1234), 0);
    EXPECT_TRUE(app.GetPlayerName(1234).IsEmpty());
    EXPECT_TRUE(app.GetPlayerFullName(1234).IsEmpty());
}

TEST(GameRecords, FullNamesJoinTheNickNameInBracketsAndStayInsideTheirFields)
{
    CStateGameApp app;
    app.m_seats[0] = Player(1, 0, "张三", "阿三");
    app.m_seats[1] = Player(2, 1, "李四");
    // Fill cuts these to 32 and 16 bytes and leaves no NUL in either field, so the join has to
    // stop at the field sizes.
    app.m_seats[3] = Player(3, 3, std::string(40, 'x').c_str(), std::string(20, 'y').c_str());
    EXPECT_EQ(app.GetPlayerFullName(1), "张三[阿三]");
    EXPECT_EQ(app.GetSeatFullName(0), "张三[阿三]");
    EXPECT_EQ(app.GetPlayerFullName(2), "李四");
    EXPECT_EQ(app.GetSeatName(1), "李四");
    EXPECT_EQ(app.GetSeatUserId(1), 2);
    EXPECT_EQ(app.GetSeatFullName(3), CString((std::string(32, 'x') + "[" + std::string(16, 'y') + "]").c_str()))
        << "a name that fills its field ends with the field";
}

TEST(GameRecords, LevelNamesAndRoomBits)
{
    CStateGameApp app;
    app.m_levelNames[0] = "新手";
    EXPECT_EQ(app.GetLevelName(0), "新手");
    EXPECT_TRUE(app.GetLevelName(1).IsEmpty()) << "a key the hall did not name";

    struct Bit {
        int options, config;
        int (CGameApp::*accessor)() const;
    };
    const Bit bits[] = {
        { ROOM_OPTION_SILVER, 0, &CGameApp::IsSilverRoom },
        { ROOM_OPTION_NO_LEAVING, 0, &CGameApp::IsLeaveForbidden },
        { 0, ROOM_CONFIG_RANDOM_TABLE, &CGameApp::IsRandomTableRoom },
        { 0, ROOM_CONFIG_TABLE_REQUEST, &CGameApp::IsTableRequestRoom },
        { 0, ROOM_CONFIG_TABLE_HIDDEN, &CGameApp::IsTableHidden },
        { 0, ROOM_CONFIG_TABLE_CHANGE, &CGameApp::IsTableChangeAllowed },
    };
    for (const Bit& bit : bits) {
        app.m_room.nOptions = bit.options;
        app.m_room.nConfig = bit.config;
        EXPECT_EQ((app.*bit.accessor)(), 1);
        // The complement sets every bit except the tested one, and fills the other word
        // completely. An accessor that reads a wrong bit or the wrong word therefore returns 1
        // here and fails.
        app.m_room.nOptions = ~bit.options;
        app.m_room.nConfig = ~bit.config;
        EXPECT_EQ((app.*bit.accessor)(), 0);
    }
}

TEST(GameRecords, TheConstructorStartsWithoutTableOrChair)
{
    CStateGameApp app;
    EXPECT_EQ(app.GetTableNo(), -1);
    EXPECT_EQ(app.GetChairNo(), -1);
    EXPECT_EQ(app.GetAppName(), "vinq");
    EXPECT_EQ(app.GetVersionMajor(), 29);
    EXPECT_EQ(app.GetVersionMinor(), 0);
    EXPECT_EQ(app.IsSmallScreen(), 0) << "the 1280 x 800 desktop";
    EXPECT_EQ(app.GetMaxPlayerCount(), 8);
    EXPECT_FALSE(app.IsOfflineMode());
    EXPECT_EQ(app.GetPortraitList()->GetImageCount(), 0);
    // Starting at -1 shows that the call writes a size of 0 even when it has no buffer to return.
    int size = -1;
    EXPECT_EQ(app.GetGameDataBuffer(&size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(GameRecords, APortraitFileIsLoadedOnceIntoBothLists)
{
    ScratchInstall install;
    // 32 x 32, teal (the mask colour) but for a red square.
    std::string bmp = Bmp24(32, 32, [](int x, int y) {
        return x >= 8 && x < 24 && y >= 8 && y < 24 ? RGB(255, 0, 0) : RGB(0, 128, 128);
    });
    install.Platform().Write("Share/Image/portrait/7_0.bmp", bmp);

    CStateGameApp app;
    app.m_seats[1] = Player(5, 1, "甲");
    app.m_seats[1].nPortraitId = 7;
    app.LoadSeatPortraits();
    // The seat has already brought in portrait 7, so this second request must find it and add
    // nothing.
    app.LoadPortrait(7);
    EXPECT_EQ(app.GetPortraitIndex(7), 0);
    EXPECT_EQ(app.GetPortraitList()->GetImageCount(), 1) << "loaded once";
    EXPECT_EQ(app.GetSmallPortraitList()->GetImageCount(), 1);
    EXPECT_EQ(app.GetPortraitIndex(8), -1);

    // Drawn over white: the masked teal stays white, the square is red.
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a one-pixel monochrome bitmap, so a 32-bit one is needed to read
    // colours back.
    HBITMAP target = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, target);
    RECT all { 0, 0, 32, 32 };
    FillSolidRect(dc, &all, RGB(255, 255, 255));
    ImageList_Draw(*app.GetPortraitList(), 0, dc, 0, 0, ILD_TRANSPARENT);
    // (2, 2) lies outside the square, which covers 8 to 23 both ways; (16, 16) lies inside it.
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 16, 16), RGB(255, 0, 0));
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
}
