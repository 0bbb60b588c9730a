// The member features of the table: the QR code's BMP and its panel, the member privilege
// panel, the member notices and the marquee, and the notification routes that reach them.
#include "tests/game/TableTestSupport.h"

#include "tests/game/CheckInTestSupport.h"

#include "engine/core/Apply.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/resources/ImageData.h"
#include "game/MemberPrivileges.h"
#include "game/QrImage.h"
#include "game/SeatPanel.h"
#include "net/NetBuffer.h"
#include "platform/base/Process.h"

#include <qrencode.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vinq::game;

namespace {

// Puts together a little-endian value byte by byte, so the address needs no alignment. The bytes
// F6 4A 01 00 give 246 + 18944 + 65536 = 84726. The top byte is cast first because shifting a
// value of 0x80 or more by 24 would not fit a signed int.
uint32_t U32(const BYTE* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
uint16_t U16(const BYTE* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Builds the body of notification 211920: the offer flag, a text field of fixed size, the site
// flag, then the site with its terminator. The site comes last, so its length sets the length of
// the body.
std::vector<uint8_t> QrBody(int offered, const std::string& text, int hasSite, const std::string& site)
{
    std::vector<uint8_t> body(QR_SITE_OFFSET + site.size() + 1, 0);
    std::memcpy(&body[0], &offered, 4);
    // The text is cut one short of its field, so the zero fill always leaves a terminator. The
    // site isn't cut, which lets a test send one longer than the receiver's buffer.
    std::memcpy(&body[QR_TEXT_OFFSET], text.data(), std::min<size_t>(text.size(), QR_TEXT_FIELD - 1));
    std::memcpy(&body[QR_SITE_FLAG_OFFSET], &hasSite, 4);
    std::memcpy(&body[QR_SITE_OFFSET], site.data(), site.size());
    return body;
}

// The sign of the amount selects the wording later on: above zero announces extra points, below
// zero points spared, and zero gives an empty text.
MemberNotice Notice(int userId, int amount, const char* name)
{
    // Zeroed first, because NoticeBody sends the raw bytes of the record and fields not set here
    // must still have a known value.
    MemberNotice notice {};
    notice.nUserId = userId;
    notice.nAmount = amount;
    GbkCopyField(notice.szName, sizeof notice.szName, name);
    return notice;
}

} // namespace

// The size follows from the modules: 21 modules of 8 pixels make 168, a row takes 168 * 3 = 504
// bytes, which is a multiple of 4 and needs no padding, and 168 rows plus 54 bytes of headers make
// 84726.
TEST(QrImage, VersionOneCodeIsA168PixelTopDownBmpOfItsModules)
{
    const char* text = "vinq.cn";
    CNetBuffer file;
    ASSERT_EQ(PaintQrBmp(text, &file), 21);
    ASSERT_EQ(file.GetLength(), 84726u);
    const BYTE* bmp = file.GetAt(0);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(U32(bmp + 2), 84726u);
    EXPECT_EQ(U32(bmp + 6), 0u);
    EXPECT_EQ(U32(bmp + 10), 54u);
    EXPECT_EQ(U32(bmp + 14), 40u);
    EXPECT_EQ(static_cast<int32_t>(U32(bmp + 18)), 168);
    // A negative height marks the rows as stored from the top down, so the pixel loop below can
    // count y from the start of the data.
    EXPECT_EQ(static_cast<int32_t>(U32(bmp + 22)), -168);
    EXPECT_EQ(U16(bmp + 26), 1);
    EXPECT_EQ(U16(bmp + 28), 24);
    // The remaining header fields, from the compression to the colour counts, are zero for plain
    // 24-bit pixels.
    for (int i = 30; i < 54; ++i)
        EXPECT_EQ(bmp[i], 0) << i;
    // The same text is encoded again with libqrencode as the reference. Version 0 lets the library
    // pick the smallest version that fits, and the deleter hands the code back to the library that
    // allocated it.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(text, 0, QR_ECLEVEL_H, QR_MODE_8, 1),
        QRcode_free);
    ASSERT_TRUE(code);
    int wrong = 0;
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 168; ++x) {
            // Pixel (8, 16) lies at 54 + 16 * 504 + 8 * 3 = 8142 and belongs to module 2 * 21 + 1
            // = 43.
            const BYTE* pixel = bmp + 54 + y * 504 + x * 3;
            // Bit 0 of a module's byte says whether it is dark. The higher bits tell what kind of
            // module it is and must be masked off.
            const bool dark = code->data[(y / 8) * 21 + x / 8] & 1;
            const BYTE want = dark ? 0 : 0xFF;
            // Mismatches are counted, so a shifted image gives one failure instead of one for each
            // of 28224 pixels.
            wrong += pixel[0] != want || pixel[1] != want || pixel[2] != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(QrImage, TextTooLongForAnyVersionGivesNothing)
{
    CNetBuffer file;
    // The largest QR version holds 2953 bytes even at the lowest correction level, so 3000 can't
    // fit. Failure shows as 0 modules and a buffer left empty.
    EXPECT_EQ(PaintQrBmp(std::string(3000, 'x').c_str(), &file), 0);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemberPrivileges, LinesOnlyForTheSwitchesOnNumberedInOrder)
{
    struct Case {
        int switches[3];
        std::vector<std::string> texts;
    };
    // The numbers count the lines shown, not the switches: with the first switch off, the second
    // one's line becomes number 1.
    const Case cases[] = {
        { { 0, 0, 1 }, { "1.每天领取游戏积分" } },
        { { 0, 1, 1 }, { "1.一定概率输分减免", "2.每天领取游戏积分" } },
        { { 1, 1, 1 }, { "1.一定概率积分翻倍", "2.一定概率输分减免", "3.每天领取游戏积分" } },
        { { 0, 0, 0 }, {} },
    };
    for (const Case& c : cases) {
        const std::vector<MemberPrivilegeLine> lines = MemberPrivilegeLines(c.switches);
        // Stops here on a wrong count, since the loop below indexes both lists by the same k.
        ASSERT_EQ(lines.size(), c.texts.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(std::string(lines[k].text), c.texts[k]);
            EXPECT_EQ(lines[k].x, 20);
            // Lines are 30 pixels apart and leave no gap for a switch that is off: three lines
            // stand at 65, 95 and 125.
            EXPECT_EQ(lines[k].y, 65 + 30 * static_cast<int>(k));
        }
    }
}

TEST(MarqueeScroll, SevenHundredPixelsAtThreeAStepTake234Steps)
{
    ApplyDesc desc;
    desc.Word(1) = 700;
    desc.Word(2) = 300;
    desc.Word(3) = 0;
    char text[] = "滚动";
    desc.data = text;
    CanvasEntity canvas;
    canvas.Create(688, 30, 0xFF00FF);
    int steps = 0;
    // Counts the calls that report the scroll as unfinished; the call that ends it isn't counted.
    // 233 steps cover 699 pixels, so a 234th is needed to pass 700. The limit of 1000 turns a
    // scroll that doesn't end into a failure instead of a hang.
    while (!TableScene::MarqueeScrollStep(&canvas, &desc, nullptr, 0) && steps < 1000)
        ++steps;
    EXPECT_EQ(steps, 234);
}

// Seats four users, with the own one in chair 0, and makes the scene the application's current
// one, so that a notification given to the handler arrives at the scene under test.
class MemberSceneTest : public TableSceneTest {
protected:
    static constexpr int kOwnUser = 1001;
    void SetUp() override
    {
        // The base set-up goes first because the scene pointer handed to the application below
        // comes from it. The seats and the user id are in place before Start.
        TableSceneTest::SetUp();
        theApp.Seat(0, kOwnUser, "东风");
        theApp.Seat(1, 1002, "南风");
        theApp.Seat(2, 1003, "西风");
        theApp.Seat(3, 1004, "北风");
        SetUserId(kOwnUser);
        theApp.scene = scene.get();
        Start();
    }
    void TearDown() override
    {
        // A test's hook captures that test's local list by reference. The list is gone by now, so
        // the hook must not stay installed for a later launch.
        vinq::base::SetShellLaunchHook(nullptr);
        TableSceneTest::TearDown();
        // The application object outlives the test, so the user id is put back to 0 for the next
        // one.
        SetUserId(0);
    }
    static void SetUserId(int userId) { UserIdAccess::Set(theApp, userId); }
    // Enters at the notification handler with the true length of the body, so the length checks on
    // the way to the scene are exercised too.
    void Dispatch(int code, const std::vector<uint8_t>& body)
    {
        theApp.GetNotifyHandler()->DispatchNotification(code, body.data(), static_cast<int>(body.size()));
    }
    // The record is sent as its plain memory image, so dropping a single byte makes a body that is
    // too short.
    std::vector<uint8_t> NoticeBody(int userId, int amount, const char* name)
    {
        MemberNotice notice = Notice(userId, amount, name);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&notice);
        return std::vector<uint8_t>(bytes, bytes + sizeof notice);
    }
    // Gives 0 while no code image is registered.
    int QrImageId() { return ResourceManager::Instance()->FindId("QRCode_Image.imge"); }
};

TEST_F(MemberSceneTest, QrOfferMakesThePanelOnceAndReplacesItsImageInPlace)
{
    Dispatch(211920, QrBody(1, "vinq.cn", 1, "http://www.vinq.example/"));
    CanvasEntity* panel = scene->GetQrPanel();
    ASSERT_NE(panel, nullptr);
    ImageEntity* image = scene->GetQrImage();
    const int id = QrImageId();
    ASSERT_NE(id, 0);
    EXPECT_EQ(ResourceManager::Instance()->GetImage("QRCode_Image")->width, 168);
    Entity* button = manager().FindEntity(scene->GetQrButton()->GetEntityId());
    EXPECT_TRUE(button->IsVisible());
    EXPECT_EQ(button->GetX(), kWidth - 50);
    EXPECT_EQ(button->GetY(), kHeight - 80);
    EXPECT_EQ(panel->GetX(), kWidth - 50 - 115);
    EXPECT_EQ(panel->GetY(), kHeight - 80 - 140);
    // An offer shows the button but leaves the panel closed until the toggle event.
    EXPECT_FALSE(panel->IsVisible());
    // 21 modules and two margins of 4 make 29, which gives 4 pixels a module in a well of 116. The
    // code may therefore take 84 pixels at most.
    EXPECT_EQ(image->GetWidth(), 83) << "21 modules and a quiet zone of 4 on each side in the 116 pixels of the well";
    EXPECT_EQ(image->GetHeight(), 83);
    EXPECT_EQ(image->GetX(), panel->GetX() - 5) << "the well's centre";
    EXPECT_EQ(image->GetY(), panel->GetY() - 17);
    EXPECT_STREQ(scene->GetQrSite(), "http://www.vinq.example/");

    // Counted before the second offer: the same id and the same count afterwards show that the
    // image was replaced and not registered a second time.
    const int resources = ResourceManager::Instance()->GetResourceCount();
    Dispatch(211920, QrBody(1, "http://m.vinq.example/table/3?from=qr", 0, ""));
    EXPECT_EQ(scene->GetQrPanel(), panel);
    EXPECT_EQ(scene->GetQrImage(), image);
    EXPECT_EQ(QrImageId(), id);
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources);
    EXPECT_GT(ResourceManager::Instance()->GetImage("QRCode_Image")->width, 168) << "the longer text's code";
    EXPECT_STREQ(scene->GetQrSite(), "http://www.vinq.example/") << "no site: the address stays";

    scene->OnGameEvent(ID_QR_TOGGLE, nullptr, 0);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(image->IsVisible()) << "the code shows with its panel";
    scene->OnGameEvent(ID_QR_CLOSE, nullptr, 0);
    EXPECT_FALSE(panel->IsVisible());
}

// A reader needs white of four modules around the code: the code stands in the panel's white
// well with that margin, whatever its version.
TEST_F(MemberSceneTest, QrCodeIsDrawnWithAQuietZoneOfFourModules)
{
    // The texts grow in length to call for larger codes, while the well stays the same size and
    // each module gets smaller.
    for (const char* text : { "vinq.cn", "http://m.vinq.example/table/3", "http://m.vinq.example/table/3?from=qr&seat=0" }) {
        Dispatch(211920, QrBody(1, text, 0, ""));
        // The event toggles, so sending it again in the second round would close the panel that
        // the first round opened.
        if (!scene->GetQrPanel()->IsVisible())
            scene->OnGameEvent(ID_QR_TOGGLE, nullptr, 0);
        // The stored image has no margin, so its width divides into modules directly: 168 pixels
        // are 21 modules.
        const int modules = ResourceManager::Instance()->GetImage("QRCode_Image")->width / QR_MODULE_PIXELS;
        const std::vector<uint32_t> px = ComposeTable(*scene, kWidth, kHeight);
        auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kWidth + x]; };
        auto channelsAtLeast = [](uint32_t c, uint32_t low) {
            return (c & 0xFF) >= low && (c >> 8 & 0xFF) >= low && (c >> 16 & 0xFF) >= low;
        };
        // The code as drawn: the box of its dark pixels about the image, whose finder patterns
        // make its top, left, right and bottom edges.
        const ImageEntity* image = scene->GetQrImage();
        // The box starts inside out, so the first dark pixel sets all four edges. Right and bottom
        // are exclusive, hence the x + 1 and y + 1 below.
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        // The search goes 2 pixels past the image on each side, enough to notice a code drawn
        // slightly too large.
        for (int y = image->GetTop() - 2; y < image->GetBottom() + 2; ++y)
            for (int x = image->GetLeft() - 2; x < image->GetRight() + 2; ++x)
                if (!channelsAtLeast(at(x, y), 0x40)) {
                    left = std::min(left, x), right = std::max(right, x + 1);
                    top = std::min(top, y), bottom = std::max(bottom, y + 1);
                }
        // One pixel of play is left for scaling. This also stops the test when no dark pixel was
        // found, as the width would then be negative.
        ASSERT_NEAR(right - left, image->GetWidth(), 1) << text;
        ASSERT_NEAR(bottom - top, image->GetHeight(), 1) << text;
        // Four modules in screen pixels, rounded up so the margin isn't measured too small: a code
        // 83 pixels wide with 21 modules needs (332 + 20) / 21 = 16.
        const int quiet = (4 * (right - left) + modules - 1) / modules;
        int notWhite = 0;
        for (int y = top - quiet; y < bottom + quiet; ++y)
            for (int x = left - quiet; x < right + quiet; ++x) {
                const bool inCode = x >= left && x < right && y >= top && y < bottom;
                // Pixels of the code itself are skipped. In the margin each channel must reach
                // 0xF0, which lets through a white that is slightly off.
                notWhite += !inCode && !channelsAtLeast(at(x, y), 0xF0);
            }
        EXPECT_EQ(notWhite, 0) << text << ": " << modules << " modules in " << right - left << " pixels, a margin of "
                               << quiet << " pixels";
    }
}

TEST_F(MemberSceneTest, QrRecordsAreCheckedBeforeTheyAreRead)
{
    std::vector<uint8_t> shortBody = QrBody(1, "vinq.cn", 1, "");
    // Leaves 3 of the 4 bytes of the site flag, the longest body that still can't be read in full.
    shortBody.resize(QR_SITE_FLAG_OFFSET + 3);
    Dispatch(211920, shortBody);
    EXPECT_EQ(scene->GetQrPanel(), nullptr) << "a body short of the site flag";
    Dispatch(211920, QrBody(0, "vinq.cn", 1, "http://a.example/"));
    EXPECT_EQ(scene->GetQrPanel(), nullptr) << "not offered";
    // The site is taken over even though no code is offered; the two flags act independently.
    EXPECT_STREQ(scene->GetQrSite(), "http://a.example/");

    // Neither string in this body has an end: the text field is filled to its last byte and the
    // site loses its terminator. The reader has to stop at the field size and at the end of the
    // body.
    std::vector<uint8_t> unterminated = QrBody(1, "", 1, std::string(300, 'a'));
    std::memset(&unterminated[QR_TEXT_OFFSET], 'b', QR_TEXT_FIELD);
    unterminated.pop_back();
    Dispatch(211920, unterminated);
    ASSERT_NE(scene->GetQrPanel(), nullptr);
    EXPECT_EQ(scene->GetQrSite().GetLength(), QR_SITE_FIELD) << "the site is cut to its buffer";
}

TEST_F(MemberSceneTest, SiteButtonOpensTheAddressOnlyWhenThereIsOne)
{
    std::vector<std::vector<std::string>> launched;
    // Records the command line and reports success, so no browser is started by the test.
    vinq::base::SetShellLaunchHook([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    Dispatch(211920, QrBody(1, "vinq.cn", 0, ""));
    scene->OnGameEvent(ID_QR_WEB, nullptr, 0);
    EXPECT_TRUE(launched.empty());
    Dispatch(211920, QrBody(1, "vinq.cn", 1, "http://www.vinq.example/"));
    scene->OnGameEvent(ID_QR_WEB, nullptr, 0);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "http://www.vinq.example/");
    // The site flag is set here too, but the quote and the space keep the address from being
    // launched, and the count stays at 1.
    Dispatch(211920, QrBody(1, "vinq.cn", 1, "http://x\" -new"));
    scene->OnGameEvent(ID_QR_WEB, nullptr, 0);
    EXPECT_EQ(launched.size(), 1u) << "only a plain web address is opened";
}

TEST_F(MemberSceneTest, TextThatCannotBeEncodedRegistersNothing)
{
    // Calls the scene's builder directly. A text that fails to encode must leave no image behind
    // under the resource name.
    EXPECT_EQ(scene->BuildQrImage(std::string(3000, 'x').c_str()), 0);
    EXPECT_EQ(QrImageId(), 0);
}

TEST_F(MemberSceneTest, MemberPanelBesideTheBadgesSeat)
{
    // Indexed by chair: own, left, top, right. The own and top places are 200 pixels left of the
    // middle, and the side places are shifted 180 pixels up or down from it.
    const POINT places[4] = { { kWidth / 2 - 200, kHeight - 120 }, { 136, kHeight / 2 - 180 },
        { kWidth / 2 - 200, 120 }, { kWidth - 136, kHeight / 2 + 180 } };
    for (int chair = 0; chair < 4; ++chair) {
        // The seat panel travels with the event and tells the handler beside which chair to open.
        // The panel is still open from the chair before, so each round after the first also checks
        // that it moves.
        EXPECT_EQ(scene->OnGameEvent(ID_MEMBER_BADGE, scene->GetSeatPanel(chair), 0), 0) << "the badge's panel lives on";
        CanvasEntity* panel = scene->GetMemberPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsVisible());
        EXPECT_EQ(panel->GetX(), places[chair].x) << chair;
        EXPECT_EQ(panel->GetY(), places[chair].y) << chair;
    }
    CanvasEntity* panel = scene->GetMemberPanel();
    scene->OnGameEvent(ID_MEMBER_PANEL_CLOSE, nullptr, 0);
    EXPECT_FALSE(panel->IsVisible());
    // Reopening at another seat gives back the same panel, so closing hides it and doesn't delete
    // it.
    scene->OnGameEvent(ID_MEMBER_BADGE, scene->GetSeatPanel(2), 0);
    EXPECT_EQ(scene->GetMemberPanel(), panel) << "drawn once";
}

TEST_F(MemberSceneTest, AtMostOneNoticeWaitsAndTheOwnReplacesAnothers)
{
    // The first notice is still waiting when the second arrives, and the second is dropped. The
    // user's own notice then pushes out the waiting one, and a later one from another user can't
    // displace it.
    Dispatch(220603, NoticeBody(1002, 40, "南风"));
    Dispatch(220603, NoticeBody(1003, 60, "西风"));
    EXPECT_EQ(std::string(scene->GetNoticeText()), "南风发动会员“双倍积分”功能，额外增加40积分，嗨翻全场！");
    // The negative amount selects the other wording, and the text shows it without its sign.
    Dispatch(220603, NoticeBody(kOwnUser, -32, "东风"));
    EXPECT_EQ(std::string(scene->GetNoticeText()), "东风发动会员“护身符”功能，免扣32积分，真是坚不可摧！");
    Dispatch(220603, NoticeBody(1004, 10, "北风"));
    EXPECT_EQ(std::string(scene->GetNoticeText()), "东风发动会员“护身符”功能，免扣32积分，真是坚不可摧！");

    std::vector<uint8_t> shortBody = NoticeBody(1002, 1, "x");
    shortBody.pop_back();
    // Takes the waiting notice away first. Otherwise a notice would still be pending below, and
    // the check couldn't tell that the short body was refused.
    scene->RunMarquee();
    Dispatch(220603, shortBody);
    EXPECT_FALSE(scene->IsNoticePending()) << "a body short of the record";
    std::vector<uint8_t> unterminated = NoticeBody(1002, 0, "");
    // Fills 32 bytes from offset 12 without a terminator, so the name has to be read with a bound.
    std::memset(&unterminated[12], 'n', 32);
    Dispatch(220603, unterminated);
    EXPECT_TRUE(scene->IsNoticePending());
    EXPECT_EQ(std::string(scene->GetNoticeText()), "") << "amount 0 scrolls an empty text";
}

TEST_F(MemberSceneTest, MarqueeRunsTheWaitingNoticeAndStaysHiddenWithoutOne)
{
    ImageEntity* bar = scene->GetMarqueeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible()) << "nothing waited at the start";
    // A tick with nothing waiting leaves the bar hidden.
    scene->OnGameEvent(ID_MARQUEE, nullptr, 0);
    EXPECT_FALSE(bar->IsVisible());
    scene->OnMemberNotice(Notice(1002, 40, "南风"));
    scene->OnGameEvent(ID_MARQUEE, nullptr, 0);
    EXPECT_TRUE(bar->IsVisible());
    // The notice is used up when its run begins, which frees the place for the next one while this
    // one is still scrolling.
    EXPECT_FALSE(scene->IsNoticePending());
    EXPECT_TRUE(manager().FindEntity(scene->GetMarqueeButton()->GetEntityId())->IsVisible());
    // After a few frames the text is still under way, so the resizes below happen during a run.
    Frames(3);
    EXPECT_TRUE(manager().IsEntityAnimating(scene->GetMarqueeText()->GetId()));
    Resize(1280, 800);
    EXPECT_EQ(bar->GetX(), 1280 - 220);
    EXPECT_EQ(bar->GetY(), 15);
    // In the view of a window on a screen of 1280 x 800: beside the top seat's name plate and
    // the place image beside it, with the whole of its button in the view.
    Resize(966, 729);
    Entity* button = manager().FindEntity(scene->GetMarqueeButton()->GetEntityId());
    EXPECT_LE(button->GetRight(), 966);
    EXPECT_GE(bar->GetLeft(), scene->GetSeatPanel(2)->GetNamePlate()->GetRight());
    EXPECT_GE(bar->GetLeft(), scene->GetSeatPanel(2)->GetPlaceImage()->GetRight());
    Resize(1280, 800);
    scene->OnGameEvent(ID_MARQUEE, nullptr, 0);
    EXPECT_FALSE(bar->IsVisible()) << "the next tick without a notice";
}

TEST_F(MemberSceneTest, SeatMemberChangeShowsTheBadge)
{
    // The record is three 4-byte integers in the order user, chair, flag.
    std::vector<uint8_t> body(12, 0);
    const int user = 1003, chair = 2, flag = 1;
    std::memcpy(&body[0], &user, 4);
    std::memcpy(&body[4], &chair, 4);
    std::memcpy(&body[8], &flag, 4);
    Dispatch(211440, body);
    EXPECT_TRUE(theApp.IsChairMember(2));
    EXPECT_EQ(scene->GetSeatPanel(2)->GetMemberFlag(), 1);
    EXPECT_EQ(theApp.connection.Count(220602), 0) << "no game is played";
}

TEST_F(MemberSceneTest, AfterShutDownNotificationsReachNoDeletedPiece)
{
    Dispatch(211920, QrBody(1, "vinq.cn", 1, "http://www.vinq.example/"));
    ASSERT_NE(scene->GetQrPanel(), nullptr);
    scene->SystemShutdown();
    // The test has shut the scene down itself, so the fixture's flag is cleared to match.
    started = false;
    EXPECT_EQ(scene->GetQrPanel(), nullptr);
    EXPECT_EQ(scene->GetRewardButton(), nullptr);
    EXPECT_FALSE(scene->GetCheckInWorker().IsRunning());
    // The handler can still reach the scene after shutdown, and an offer that would normally
    // create the panel must now leave it null.
    Dispatch(211920, QrBody(1, "vinq.cn", 0, ""));
    EXPECT_EQ(scene->GetQrPanel(), nullptr);
    std::vector<uint8_t> info(44, 0);
    info[40] = 1;
    Dispatch(220604, info);
    std::vector<uint8_t> member(12, 0);
    const int user = 1003, chair = 2, flag = 1;
    std::memcpy(&member[0], &user, 4);
    std::memcpy(&member[4], &chair, 4);
    std::memcpy(&member[8], &flag, 4);
    Dispatch(211440, member);
    // This call and the dispatches just before it have no check of their own. They pass by
    // returning without touching an entity that the shutdown deleted.
    scene->RunMarquee();
}
