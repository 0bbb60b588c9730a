// The stand-in hall's handling of a client's payloads, in this process: a client of user 1001
// registered with a frame of the test's thread.
#include "peers/hall/StandInHall.h"

#include "framework/GameMessages.h"
#include "net/HallEnvelope.h"
#include "platform/base/Process.h"
#include "tests/peers/HallTestSupport.h"
#include "tests/support/PlainWindow.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vinq::peers;

namespace {

// A hall of two players at table 3 of room 7001, logging into its own folder; the hall keeps
// references to the settings, the description and the log.
struct PreparedHall {
    PreparedHall()
    {
        std::string error;
        EXPECT_TRUE(ParseDevDescription(TestDescription(), "description", &description, &error)) << error;
        settings.roomId = 7001;
        settings.tableNo = 3;
        settings.players = 2;
        settings.webHost = "127.0.0.1:18080";
        EXPECT_TRUE(log.Open(folder / "hall.log"));
        EXPECT_TRUE(hall.Prepare(&error)) << error;
    }

    ScratchFolder folder;
    DevDescription description;
    HallSettings settings;
    HallLog log;
    StandInHall hall { settings, description, log };
};

TEST(StandInHall, PayloadsOfTheWrongLengthOrFromAnotherWindowAreLoggedAndDropped)
{
    PreparedHall prepared;
    ScratchFolder& folder = prepared.folder;
    StandInHall& hall = prepared.hall;
    HWND frame = CreatePlainWindow(), other = CreatePlainWindow();
    hall.AddClient(1001, 0, false, GetCurrentProcessId());
    EXPECT_EQ(hall.OnMessage(WM_HALL_REGISTER, reinterpret_cast<WPARAM>(other), 4), 0);
    ASSERT_EQ(hall.OnMessage(WM_HALL_REGISTER, reinterpret_cast<WPARAM>(frame), 3), 1);

    HallStatusRecord goodbye {};
    goodbye.nUserId = 1001;
    goodbye.nTableNo = 3;
    HallUrlRecord url {};
    std::strcpy(url.szUrl, "http://127.0.0.1:18080/");
    std::vector<BYTE> sealedUrl = vinq::net::SealHallData(&url, sizeof url);
    const struct {
        DWORD code;
        HWND sender;
        const void* data;
        DWORD length;
    } dropped[] = {
        { HALL_DATA_LEAVING, other, &goodbye, sizeof goodbye },
        { HALL_DATA_LEAVING, frame, &goodbye, sizeof goodbye - 4 },
        { HALL_DATA_LEAVING_DROPPED, frame, nullptr, sizeof goodbye },
        { HALL_DATA_OPEN_URL, other, sealedUrl.data(), sizeof url },
        { HALL_DATA_OPEN_URL, frame, sealedUrl.data(), sizeof url - 16 },
        { 3, frame, &goodbye, sizeof goodbye },
    };
    for (const auto& c : dropped) {
        COPYDATASTRUCT copy { c.code, c.length, const_cast<void*>(c.data) };
        EXPECT_EQ(hall.OnMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(c.sender), reinterpret_cast<LPARAM>(&copy)), 0)
            << c.code << " " << c.length;
    }
    EXPECT_FALSE(hall.Clients()[0].left);
    std::string text = folder.Read("hall.log");
    size_t lines = 0;
    for (size_t at = text.find("dropped"); at != std::string::npos; at = text.find("dropped", at + 1))
        ++lines;
    EXPECT_EQ(lines, std::size(dropped) + 1) << text;

    COPYDATASTRUCT open { HALL_DATA_OPEN_URL, static_cast<DWORD>(sealedUrl.size()), sealedUrl.data() };
    EXPECT_EQ(hall.OnMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(frame), reinterpret_cast<LPARAM>(&open)), 1);
    COPYDATASTRUCT leave { HALL_DATA_LEAVING, sizeof goodbye, &goodbye };
    EXPECT_EQ(hall.OnMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(frame), reinterpret_cast<LPARAM>(&leave)), 1);
    EXPECT_TRUE(hall.Clients()[0].left);
    // A second goodbye is no client's.
    EXPECT_EQ(hall.OnMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(frame), reinterpret_cast<LPARAM>(&leave)), 0);
    DestroyWindow(frame);
    DestroyWindow(other);
}

// A player's goodbye tells the others that he left; one whose connection dropped in a game
// keeps his seat, so the others hear nothing of it.
TEST(StandInHall, OnlyAGoodbyeOutsideADroppedGameTellsTheTable)
{
    for (const DWORD code : { HALL_DATA_LEAVING, HALL_DATA_LEAVING_DROPPED }) {
        PreparedHall prepared;
        StandInHall& hall = prepared.hall;
        // The frame is user 1002's; user 1001 says goodbye before he has one.
        hall.AddClient(1002, 1, false, GetCurrentProcessId());
        hall.AddClient(1001, 0, false, GetCurrentProcessId());
        HWND frame = CreatePlainWindow();
        ASSERT_EQ(hall.OnMessage(WM_HALL_REGISTER, reinterpret_cast<WPARAM>(frame), 3), 1);
        HallStatusRecord goodbye {};
        goodbye.nUserId = 1001;
        goodbye.nTableNo = 3;
        goodbye.bDisconnectedWhilePlaying = code == HALL_DATA_LEAVING_DROPPED;
        COPYDATASTRUCT copy { code, sizeof goodbye, &goodbye };
        EXPECT_EQ(hall.OnMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 1) << code;
        EXPECT_TRUE(hall.Clients()[1].left) << code;
        const std::string text = prepared.folder.Read("hall.log");
        EXPECT_EQ(text.find("(a player left, ") != std::string::npos, code == HALL_DATA_LEAVING) << text;
        DestroyWindow(frame);
    }
}

} // namespace
