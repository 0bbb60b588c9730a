// The member features as a person sees them, against the build's packs with the sign-in
// answered by the web peer on loopback: the open sign-in panel with two days claimed and the
// third claimable, the reward rising after a claim, the QR panel with a real code, the member
// privilege panel and a notice in the marquee. Saved as signin-panel.png, signin-reward.png,
// qr-panel.png, member-panel.png and marquee.png in game/ below the test scratch root, for a
// person to look at whenever the drawing changes; checked on what matters: each piece covers
// the table where it stands.
#include "tests/game/TableTestSupport.h"

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CheckInDayCell.h"
#include "game/CheckInUrl.h"
#include "platform/base/Profile.h"
#include "tests/game/CheckInTestSupport.h"
#include "tests/support/FakeNames.h"
#include "tests/support/SavePng.h"

#include <string>
#include <vector>

using namespace vinq::game;

namespace {

class MemberScreenshot : public TableSceneTest {
protected:
    static constexpr int kW = 1280;
    static constexpr int kH = 800;
    static constexpr int kOwnUser = 1001;

    void SetUp() override
    {
        TableSceneTest::SetUp();
        const char* names[] = { "我自己", "下家", "对家", "上家" };
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, kOwnUser + chair, names[chair]);
        theApp.m_seats[0].nFlags |= PLAYER_FLAG_MEMBER;
        UserIdAccess::Set(theApp, kOwnUser);
        theApp.GetTableData().SetMemberSwitches(1, 0, 1);
        theApp.scene = scene.get();
    }
    void TearDown() override
    {
        WritePrivateProfileString(CHECKIN_SECTION, CHECKIN_BASE_KEY, nullptr, theApp.GetIniPath());
        TableSceneTest::TearDown();
        UserIdAccess::Set(theApp, 0);
    }
    void StartAgainst(const WebPeer& web)
    {
        WritePrivateProfileString(CHECKIN_SECTION, CHECKIN_BASE_KEY, web.BaseUrl().c_str(), theApp.GetIniPath());
        Start(kW, kH);
    }
    std::vector<uint32_t> Compose() { return ComposeTable(*scene, kW, kH); }
    // Saves the frame; the share of pixels inside the entity's rectangle that differ from the
    // table composed without it.
    double Shot(const char* name, Entity* entity)
    {
        const std::vector<uint32_t> with = Compose();
        EXPECT_TRUE(SavePng(GameShotFolder() + "/" + name, with, kW, kH));
        const int visible = entity->IsVisible();
        scene->ShowEntity(entity, 0);
        const std::vector<uint32_t> without = Compose();
        scene->ShowEntity(entity, visible);
        int differing = 0, all = 0;
        for (int y = std::max(0, entity->GetTop()); y < std::min(kH, entity->GetBottom()); ++y)
            for (int x = std::max(0, entity->GetLeft()); x < std::min(kW, entity->GetRight()); ++x) {
                ++all;
                differing += with[static_cast<size_t>(y) * kW + x] != without[static_cast<size_t>(y) * kW + x];
            }
        return all ? static_cast<double>(differing) / all : 0.0;
    }

    FakeNames names;
};

TEST_F(MemberScreenshot, SignInPanelAndTheRewardAfterAClaim)
{
    WebPeer web;
    StartAgainst(web);
    ASSERT_TRUE(ServeUntil([&] { return scene->GetCheckInState().rewards.size() == 5; }));
    // Two days claimed before: the service's run of this user is fresh, so the panel is told.
    CheckInState& state = scene->GetCheckInState();
    state.rewards[0].bRewarded = true;
    state.rewards[1].bRewarded = true;
    scene->OnGameEvent(ID_SIGN_IN_TOGGLE, nullptr, 0);
    Frames(20);
    ASSERT_TRUE(scene->GetCheckInPanel()->IsVisible());
    EXPECT_EQ(scene->GetDayCell(2)->GetState(), CELL_CLAIMABLE);
    EXPECT_GT(Shot("signin-panel.png", scene->GetCheckInPanel()), 0.5);

    scene->OnGameEvent(ID_SIGN_IN_CLAIM, nullptr, 0);
    ASSERT_TRUE(ServeUntil([&] { return !scene->IsSignInPending(); }));
    ASSERT_NE(scene->GetDayCell(2)->GetRewardFloat(), nullptr);
    Frames(5);
    EXPECT_GT(Shot("signin-reward.png", scene->GetDayCell(2)->GetRewardFloat()->GetDigitSprite(0)), 0.1);
}

TEST_F(MemberScreenshot, QrPanelMemberPanelAndMarquee)
{
    WebPeer web("[checkin]\nMode=fewrewards\n");
    StartAgainst(web);
    std::vector<uint8_t> offer(QR_SITE_OFFSET + 32, 0);
    const int one = 1;
    const std::string text = "http://m.vinq.example/table/3";
    std::memcpy(&offer[0], &one, 4);
    std::memcpy(&offer[QR_TEXT_OFFSET], text.data(), text.size());
    theApp.GetNotifyHandler()->DispatchNotification(211920, offer.data(), static_cast<int>(offer.size()));
    scene->OnGameEvent(ID_QR_TOGGLE, nullptr, 0);
    EXPECT_GT(Shot("qr-panel.png", scene->GetQrImage()), 0.3);
    scene->OnGameEvent(ID_QR_CLOSE, nullptr, 0);

    scene->OnGameEvent(ID_MEMBER_BADGE, scene->GetSeatPanel(2), 0);
    EXPECT_GT(Shot("member-panel.png", scene->GetMemberPanel()), 0.5);
    scene->OnGameEvent(ID_MEMBER_PANEL_CLOSE, nullptr, 0);

    MemberNotice notice {};
    notice.nUserId = kOwnUser + 2;
    notice.nAmount = 40;
    GbkCopyField(notice.szName, sizeof notice.szName, "对家");
    scene->OnMemberNotice(notice);
    scene->OnGameEvent(ID_MARQUEE, nullptr, 0);
    Frames(60);
    EXPECT_GT(Shot("marquee.png", scene->GetMarqueeBar()), 0.5);
    EXPECT_GT(Shot("marquee.png", scene->GetMarqueeText()), 0.02) << "the notice's text shows in the bar";
}

} // namespace
