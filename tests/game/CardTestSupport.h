// The fixture of the game's protocol tests: the recorders of CardRecorders.h built for one
// table on the manual clock.
#pragma once

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/game/CardRecorders.h"

#include <gtest/gtest.h>

#include <filesystem>

// The game application with its state for a table: own user 1001 on chair 1 of table 5 in
// room 7, the four chairs taken, a main frame with the three recording panes, the manual
// clock.
class CardTableFixture : public testing::Test {
protected:
    static constexpr int kOwnUser = 1001;
    static constexpr int kOwnChair = 1;
    static constexpr int kTableNo = 5;
    static constexpr int kRoomId = 7;
    static int UserOf(int nChair) { return 1000 + nChair; }

    void SetUp() override;
    void TearDown() override;
    // The four players in their seats.
    void SeatTable();

    // The notification as the main frame hands it over.
    int Dispatch(int nCode, const Bytes& body);
    // Boxes that the handler left open, modeless ones.
    std::vector<std::string> OpenBoxTexts() const;
    // Closes them without closing the client.
    void DropOpenBoxes();
    // Whether a WM_CLOSE waits in the queue for the main frame (taken out).
    bool TakePostedClose();
    // The modal boxes that told the user the network failed.
    int NetworkLostBoxes() const;

    CallLog calls;
    vinq::user::MessagePump pump;
    CStateCardApp app;
    CRecordingCardFrame* frame { nullptr };
    CRecordingChatView* chat { nullptr };
    CRecordingPlayerView* player { nullptr };
    CRecordingTableView* table { nullptr };
};

// The composed desktop as a person sees it, as the named PNG under the scratch root.
inline void SaveDesktopShot(const char* name)
{
    vinq::display::Desktop::Get().Compose();
    const std::filesystem::path shot
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / name;
    EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng(shot.string().c_str())) << name;
}
