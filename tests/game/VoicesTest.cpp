// The table's voices and speech bubbles: the voice names as pure functions, the quick-phrase
// panel and its rate limit, the bubbles beside the seats and the voices a chat line, a play and
// a pass play through the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/SoundPlayer.h"
#include "game/ChatBubble.h"
#include "game/QuickPhrasePanel.h"
#include "game/TableView.h"
#include "game/VoiceNames.h"
#include "platform/media/SystemSound.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// What the scene would play for a play: the dialect file, "Snd_Throw" for a type without a
// voice, "" for silence.
std::string PlayVoice(int type, int count, int first, int opens, int female, int variant, int fangYan, int rand)
{
    // This setting is tested before the name is looked up, so with it even a type without a voice
    // stays silent here. In the other cases a missing name means the throw sound, with or without
    // a dialect game, while a name without a dialect game ends in silence.
    if (fangYan == 1)
        return "";
    const std::string name = CombinationVoiceName(type, count, first, opens, female, fangYan, rand);
    return name.empty() ? "Snd_Throw" : DialectVoiceFile(variant, fangYan, name);
}

// The functions depend on their arguments alone, so the chance value is passed in and each variant
// can be asked for directly, without a scene or a seeded generator.
TEST(VoiceNames, APlayIsNamedByTypeOpeningSexVariantSettingAndChance)
{
    struct Case {
        const char* what;
        int type, count, first, opens, female, variant, fangYan, rand;
        const char* voice;
    };
    // The chance rows follow from the remainders. A triple on a triple takes rand modulo 2: 4
    // gives Da, 5 gives Da2. A bomb takes rand modulo 3: 3, 4 and 5 give Boom, Boom2 and Boom3.
    // With FangYan 2 the chance no longer counts and a straight flush is called as a bomb too,
    // which is why 5 gives plain Boom there.
    const Case cases[] = {
        { "a woman's opening straight", CARDTYPE_STRAIGHT, 5, Card(3, SPADES), 1, 1, GAME_VARIANT_WH, 0, 0,
            "wh_female_Shunzi" },
        { "a pair of small jokers", CARDTYPE_PAIR, 2, SMALL_JOKER, 1, 0, GAME_VARIANT_LB, 0, 0, "lb_Joke_sJoke_s" },
        { "a single 10", CARDTYPE_SINGLE, 1, Card(9, HEARTS), 0, 0, GAME_VARIANT_WH, 0, 7, "wh_10" },
        { "a big joker", CARDTYPE_SINGLE, 1, BIG_JOKER + 54, 0, 0, GAME_VARIANT_WH, 0, 0, "wh_Joke" },
        { "an opening triple", CARDTYPE_TRIPLE, 3, Card(5, CLUBS), 1, 0, GAME_VARIANT_WH, 0, 0, "wh_D30" },
        { "a triple on a triple, even", CARDTYPE_TRIPLE, 3, Card(6, CLUBS), 0, 0, GAME_VARIANT_WH, 0, 4, "wh_Da" },
        { "a triple on a triple, odd", CARDTYPE_TRIPLE, 3, Card(6, CLUBS), 0, 0, GAME_VARIANT_WH, 0, 5, "wh_Da2" },
        { "a triple with a single", 0x8, 4, Card(6, CLUBS), 1, 0, GAME_VARIANT_LB, 0, 0, "lb_D31" },
        { "a triple with a pair", CARDTYPE_TRIPLE_PAIR, 5, Card(6, CLUBS), 1, 0, GAME_VARIANT_LB, 0, 0, "lb_D32" },
        { "three pairs", CARDTYPE_PAIR_STRAIGHT, 6, Card(6, CLUBS), 1, 0, GAME_VARIANT_LB, 0, 0, "lb_liandui" },
        { "two triples", CARDTYPE_TRIPLE_STRAIGHT, 6, Card(6, CLUBS), 1, 0, GAME_VARIANT_LB, 0, 0, "lb_sanshun" },
        { "the other triples' type", 0x400, 6, Card(6, CLUBS), 0, 1, GAME_VARIANT_LB, 0, 3, "lb_female_Da2" },
        { "a bomb, 0", CARDTYPE_BOMB, 4, Card(6, CLUBS), 0, 0, GAME_VARIANT_WH, 0, 3, "wh_Boom" },
        { "a bomb, 1", CARDTYPE_BIG_BOMB, 6, Card(6, CLUBS), 1, 0, GAME_VARIANT_WH, 0, 4, "wh_Boom2" },
        { "four jokers, 2", CARDTYPE_FOUR_JOKERS, 4, BIG_JOKER, 1, 0, GAME_VARIANT_WH, 0, 5, "wh_Boom3" },
        { "a straight flush", CARDTYPE_STRAIGHT_FLUSH, 5, Card(2, CLUBS), 0, 0, GAME_VARIANT_WH, 0, 5,
            "wh_Tonghuashun" },
        { "a bomb with FangYan 2", CARDTYPE_BOMB, 4, Card(6, CLUBS), 0, 0, GAME_VARIANT_WH, 2, 5, "wh_Boom" },
        { "a straight flush with FangYan 2", CARDTYPE_STRAIGHT_FLUSH, 5, Card(2, CLUBS), 0, 1, GAME_VARIANT_WH, 2, 1,
            "wh_female_Boom" },
        { "FangYan 1", CARDTYPE_STRAIGHT, 5, Card(3, SPADES), 1, 0, GAME_VARIANT_WH, 1, 0, "" },
        { "no dialect game", CARDTYPE_STRAIGHT, 5, Card(3, SPADES), 1, 0, 0, 0, 0, "" },
        { "a type without a voice", CARDTYPE_AS_IS, 5, Card(3, SPADES), 1, 0, GAME_VARIANT_WH, 0, 0, "Snd_Throw" },
        { "... also without a dialect game", 0, 0, -1, 0, 0, 0, 0, 0, "Snd_Throw" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayVoice(c.type, c.count, c.first, c.opens, c.female, c.variant, c.fangYan, c.rand), c.voice)
            << c.what;
}

// The voice number is the phrase's place in the game's list counted from 1, and 0 stands for a
// line that holds none of them. The same line is therefore 11 in one game and 0 in the other. The
// search walks the list and not the line, so with two phrases present the list order decides.
TEST(VoiceNames, AChatLineSpeaksTheFirstPhraseOfTheListItHolds)
{
    struct Case {
        int variant;
        int fangYan;
        int female;
        const char* line;
        const char* voice;
    };
    const Case cases[] = {
        { GAME_VARIANT_LB, 0, 0, "<c=255>我用炸弹炸了你！", "lb_chat_11" },
        { GAME_VARIANT_LB, 0, 1, "我用炸弹炸了你！", "lb_female_chat_11" },
        { GAME_VARIANT_WH, 0, 0, "我用炸弹炸了你！", "wh_chat_0" },
        { GAME_VARIANT_WH, 0, 1, "你好", "wh_female_chat_0" },
        // Two phrases: the one earlier in the list speaks, wherever it stands in the line.
        { GAME_VARIANT_WH, 0, 0, "饭后不掼蛋，等于白吃饭 牌太好了，你们都投降吧", "wh_chat_2" },
        { GAME_VARIANT_WH, 1, 0, "牌太好了，你们都投降吧", "" },
        { 0, 0, 0, "牌太好了，你们都投降吧", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialectVoiceFile(c.variant, c.fangYan, ChatVoiceName(QuickPhrasesOf(c.variant), c.line, c.female)),
            c.voice)
            << c.variant << " " << c.line;
    EXPECT_EQ(QuickPhrasesOf(GAME_VARIANT_WH).size(), 11u);
    EXPECT_EQ(QuickPhrasesOf(GAME_VARIANT_LB).size(), 11u);
    // An unknown game gets an empty list rather than the phrases of some default game, and the
    // scene treats that as having no quick phrases.
    EXPECT_TRUE(QuickPhrasesOf(1000000).empty());
}

// The text begins behind the first ">" and later ones belong to it. A line without the mark is
// shown whole, and an empty line stays empty instead of giving null.
TEST(VoiceNames, ABubbleShowsTheLineAfterItsFirstMarkOrTheWholeLine)
{
    EXPECT_STREQ(BubbleText("<c=255>快点快点>哈"), "快点快点>哈");
    EXPECT_STREQ(BubbleText("快点快点"), "快点快点");
    EXPECT_STREQ(BubbleText(""), "");
}

// The names the scene played, from the system calls it falls back to without the library.
std::vector<std::string> TakePlayed()
{
    // Taking the record empties it, so a second call reports just what was played in between. The
    // name is the part between the square brackets of a sndPlaySound line; other system calls and
    // lines without brackets are skipped.
    std::vector<std::string> names;
    for (const std::string& line : vinq::media::TakeSystemSoundRecord()) {
        const size_t open = line.find('[');
        const size_t close = line.find(']', open);
        // rfind from position 0 is a test for the prefix. When no "[" was found, the search for
        // "]" starts past the end and fails as well, so substr is reached with valid positions.
        if (line.rfind("sndPlaySound", 0) == 0 && open != std::string::npos && close != std::string::npos)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// The scene is driven with chat records and voice calls and answers with bubbles and file names.
// The own chair is 0 and user ids run from 500 to 503 by chair. Bubbles are numbered by the place
// on screen: chair 0 has bubble 3, and chairs 1, 2 and 3 have bubbles 0, 1 and 2.
class Voices : public TableSceneTest {
protected:
    static constexpr int kOwnId = 500;

    // The game id and the settings have to be there before Start, as they decide whether there are
    // phrases and a voice button. Chair 1 is the one female player, which the voice checks rely
    // on. The final TakePlayed throws away whatever the start itself played.
    void StartIn(int gameId, int fangYan = 0)
    {
        theApp.m_room.nGameId = gameId;
        GameSettings settings;
        settings.nFangYan = fangYan;
        settings.nSoundEffect = 1;
        theApp.SetSettings(settings);
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, kOwnId + chair, "玩家", chair == 1);
        theApp.scene = scene.get();
        Start();
        // Without the library the player falls back to system calls, and those are what TakePlayed
        // reads. This comes after Start and before the first sound that a test checks.
        scene->GetObjectManager().GetSoundPlayer().DisableBass();
        // The places come from the same functions the table view offers, so the positions checked
        // later follow from the screen size and not from numbers made up here.
        RECT bubbles[TABLE_BUBBLE_COUNT];
        for (int d = 0; d < TABLE_BUBBLE_COUNT; ++d)
            bubbles[d] = CTableView::BubbleRectFor(d, kWidth, kHeight);
        scene->PlaceChatBubbles(bubbles);
        const RECT panel = CTableView::QuickPhraseRectFor(kWidth, kHeight);
        scene->PlaceQuickPhrasePanel(panel.left, panel.top, panel.right, panel.bottom);
        TakePlayed();
    }
    // A 211200 player line of the user.
    void Chat(int userId, const std::string& text)
    {
        const Bytes body = ChatNotice(userId, text);
        scene->OnChatMessage(body.data(), static_cast<int>(body.size()));
    }
    // The engine clock and the platform clock forward together, the due events delivered.
    void Wait(int ms) { Frames(ms / 40); }
};

// The button is asked for twice, by the layout and by ShowVoiceButton(1), and both have to be
// refused by the game id. The chat line holds a known phrase but brings no voice, while its bubble
// still appears: bubble 1, for chair 2 opposite.
TEST_F(Voices, AGameWithoutDialectHasNoPhrasesAndNoVoiceButton)
{
    StartIn(1000000);
    EXPECT_TRUE(scene->GetQuickPhrases().empty());
    scene->OnLayout();
    EXPECT_FALSE(scene->GetButton(BUTTON_VOICE)->IsVisible());
    scene->ShowVoiceButton(1);
    EXPECT_FALSE(scene->GetButton(BUTTON_VOICE)->IsVisible()) << "only a dialect game has the button";
    Chat(kOwnId + 2, "快点快点，打个牌这么磨叽");
    EXPECT_TRUE(TakePlayed().empty());
    ASSERT_NE(scene->GetChatBubble(1), nullptr) << "the bubbles do not depend on the game";
    EXPECT_TRUE(scene->GetChatBubble(1)->IsVisible());
}

// The setting silences the voices and removes the button but leaves the phrase list and the
// bubbles alone. Changing the stored settings is not enough to bring the button back;
// ApplyGameSettings has to run so that the scene takes the change over.
TEST_F(Voices, FangYanOneKeepsTheBubblesAndHidesTheButton)
{
    StartIn(GAME_VARIANT_WH, 1);
    EXPECT_EQ(scene->GetQuickPhrases().size(), 11u);
    EXPECT_FALSE(scene->GetButton(BUTTON_VOICE)->IsVisible());
    Chat(kOwnId, "<c=0>牌太好了，你们都投降吧");
    ASSERT_NE(scene->GetChatBubble(3), nullptr);
    EXPECT_TRUE(scene->GetChatBubble(3)->IsVisible());
    EXPECT_TRUE(TakePlayed().empty());
    // The settings dialog turns the voices on again.
    GameSettings settings = theApp.GetSettings();
    settings.nFangYan = 0;
    theApp.SetSettings(settings);
    theApp.ApplyGameSettings();
    EXPECT_TRUE(scene->GetButton(BUTTON_VOICE)->IsVisible());
}

// The text canvas stands 5 pixels right of the bubble's own position, and both have to be in
// place. The two speakers say the same phrase, so the different file names come from their sex
// alone.
TEST_F(Voices, TheOwnLineShowsInBubbleThreeAndSpeaksWithTheSpeakersVoice)
{
    StartIn(GAME_VARIANT_LB);
    Chat(kOwnId, "我说>我用炸弹炸了你！");
    ChatBubble* own = scene->GetChatBubble(3);
    ASSERT_NE(own, nullptr);
    Entity* bubble = scene->FindEntity(own->GetEntityId());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetX(), kWidth / 2 + 210);
    EXPECT_EQ(bubble->GetY(), kHeight - 194);
    EXPECT_EQ(own->GetTextCanvas()->GetX(), kWidth / 2 + 215);
    EXPECT_TRUE(own->GetTextCanvas()->IsVisible());
    EXPECT_EQ(TakePlayed(), std::vector<std::string> { "lb_chat_11" });
    // The female player on chair 1 sits on the left: bubble 0.
    Chat(kOwnId + 1, "我用炸弹炸了你！");
    ASSERT_NE(scene->GetChatBubble(0), nullptr);
    EXPECT_EQ(scene->FindEntity(scene->GetChatBubble(0)->GetEntityId())->GetX(), 240);
    EXPECT_EQ(TakePlayed(), std::vector<std::string> { "lb_female_chat_11" });
    // Bubbles are created with the first line of their seat, so the seats that have said nothing
    // have none. Callers must expect null here.
    for (int d : { 1, 2 })
        EXPECT_EQ(scene->GetChatBubble(d), nullptr);
}

// Each line queues its own hide after 5000 ms, and a hide takes the bubble down just when it is
// the last one pending. The lines come at 0 and 3000: at 5200 the first hide has lowered the count
// from 2 to 1, at 7600 the bubble is still up, and by 8400 the second hide, due at 8000, has
// removed it.
TEST_F(Voices, ABubbleStaysUpUntilFiveSecondsAfterItsLastLine)
{
    StartIn(GAME_VARIANT_WH);
    Chat(kOwnId + 3, "一");
    ChatBubble* right = scene->GetChatBubble(2);
    ASSERT_NE(right, nullptr);
    Wait(3000);
    Chat(kOwnId + 3, "二");
    EXPECT_EQ(right->GetPendingHides(), 2);
    Wait(2200);
    EXPECT_TRUE(right->IsVisible()) << "the first line's hide only counts down";
    EXPECT_EQ(right->GetPendingHides(), 1);
    Wait(2400);
    EXPECT_TRUE(right->IsVisible());
    Wait(800);
    EXPECT_FALSE(right->IsVisible());
    EXPECT_FALSE(right->GetTextCanvas()->IsVisible());
}

// User 9999 sits nowhere and user 0 must not match an empty seat. The third record names a seated
// user, so its length is what has to stop it: 20 bytes are too few for a full line. No bubble may
// even be created.
TEST_F(Voices, AnUnknownSpeakerOrAShortRecordDoesNothing)
{
    StartIn(GAME_VARIANT_WH);
    Chat(9999, "快点快点，打个牌这么磨叽");
    Chat(0, "快点快点，打个牌这么磨叽");
    Bytes shortBody(20, 0);
    PutInt(shortBody, 0, kOwnId);
    PutInt(shortBody, 8, 8);
    scene->OnChatMessage(shortBody.data(), static_cast<int>(shortBody.size()));
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(scene->GetChatBubble(d), nullptr);
    EXPECT_TRUE(TakePlayed().empty());
}

// The looker watches chair 0, but his line must not appear as if the player there had spoken. The
// voice is still played, with the sex taken from the looker's own record: chair 0 is male, and the
// female file is expected.
TEST_F(Voices, ALookerIsHeardButGetsNoBubble)
{
    StartIn(GAME_VARIANT_WH);
    PlayerRecord* looker = theApp.GetLooker(0);
    looker->nUserId = 777;
    looker->nChairNo = 0;
    looker->bFemale = 1;
    Chat(777, "和你打对家，真愉快！");
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(scene->GetChatBubble(d), nullptr);
    EXPECT_EQ(TakePlayed(), std::vector<std::string> { "wh_female_chat_10" });
}

// The clock is compared in whole seconds: sent at 100, refused at 101, sent again at 102. The
// refused attempt does not restart the wait, or the one at 102 would come just one second later
// and be refused too.
TEST_F(Voices, AQuickPhraseIsSentAtMostOnceInTwoSeconds)
{
    StartIn(GAME_VARIANT_WH);
    const auto sentPhrases = [] { return theApp.connection.Count(201211); };
    PlatformClock::SetEpochMs(100000);
    scene->OnGameEvent(ID_QUICK_PHRASE_FIRST + 10, nullptr, 0);
    ASSERT_EQ(sentPhrases(), 1);
    const std::vector<uint8_t>& body = theApp.connection.requests.back().body;
    // The text is copied out at once, while the request is still the newest one. Offset 10 from
    // the first id picks the eleventh and last phrase of the list.
    const std::string sent(body.begin(), body.end());
    EXPECT_NE(sent.find("炸弹我可不能带回家啊~！"), std::string::npos);
    PlatformClock::SetEpochMs(101000);
    scene->OnGameEvent(ID_QUICK_PHRASE_FIRST, nullptr, 0);
    EXPECT_EQ(sentPhrases(), 1) << "101: within the second";
    PlatformClock::SetEpochMs(102000);
    scene->OnGameEvent(ID_QUICK_PHRASE_FIRST, nullptr, 0);
    EXPECT_EQ(sentPhrases(), 2) << "102";
}

// The panel is created by the first press and the same object is reused afterwards, so pointers to
// it stay good. While it is open the voice button is disabled, and closing it by any of the ways
// tried here has to enable the button again.
TEST_F(Voices, ThePanelOpensFromTheVoiceButtonAndClosesOnTheNextRelease)
{
    StartIn(GAME_VARIANT_WH);
    ImageButton* voice = scene->GetButton(BUTTON_VOICE);
    EXPECT_EQ(scene->GetQuickPhrasePanel(), nullptr);
    scene->OnGameEvent(ID_VOICE, nullptr, 0);
    QuickPhrasePanel* panel = scene->GetQuickPhrasePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(voice->GetControlRecord()->enabled);
    Entity* canvas = scene->FindEntity(panel->GetEntityId());
    EXPECT_EQ(canvas->GetX(), kWidth - 235);
    EXPECT_EQ(canvas->GetY(), kHeight - 278);
    // The eleven buttons hang under the panel, 26 pixels apart from 115 above its centre.
    for (int i = 0; i < 11; ++i) {
        // The buttons are found through the panel's links by their height alone. With the centre
        // at kHeight - 278 the first lies 115 above it and the eleventh at -115 + 260, which is
        // 145 below.
        const Entity* button = nullptr;
        for (int c = 0; c < canvas->GetChildCount(); ++c) {
            const Entity* child = scene->FindEntity(canvas->GetLink(c)->childId);
            if (child && child->GetY() == kHeight - 278 - 115 + 26 * i)
                button = child;
        }
        EXPECT_NE(button, nullptr) << i;
    }
    scene->HideQuickPhrasePanel();
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(voice->GetControlRecord()->enabled);
    scene->OnGameEvent(ID_VOICE, nullptr, 0);
    EXPECT_EQ(scene->GetQuickPhrasePanel(), panel) << "the one panel is kept";
    EXPECT_TRUE(panel->IsVisible());
    // The settings turn the voices off: the button goes and takes the panel with it.
    scene->ShowVoiceButton(0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(voice->IsVisible());
    // The button is enabled again even though it is hidden now. Otherwise it would come back dead
    // when the voices are switched on later.
    EXPECT_TRUE(voice->GetControlRecord()->enabled);
}

// The play is built by hand with the offsets of the server's record: chair at 12, type at 48,
// count at 60 and first card at 64. The chair in the record picks the voice, so chair 1 gives the
// female file, and chair 4 must be caught before a seat is looked up.
TEST_F(Voices, APlayAndAPassSpeakInTheSeatsVoice)
{
    StartIn(GAME_VARIANT_WH);
    std::vector<uint8_t> play(320, 0);
    PutInt(play, 12, 1);
    PutInt(play, 48, CARDTYPE_STRAIGHT);
    PutInt(play, 60, 5);
    PutInt(play, 64, Card(3, SPADES));
    scene->PlayCombinationVoice(1, play.data());
    EXPECT_EQ(TakePlayed(), std::vector<std::string> { "wh_female_Shunzi" });
    PutInt(play, 12, 4);
    scene->PlayCombinationVoice(1, play.data());
    scene->PlayCombinationVoice(1, nullptr);
    EXPECT_TRUE(TakePlayed().empty()) << "a chair outside the table or no record is silent";

    scene->PlayPassVoice(0);
    std::vector<std::string> played = TakePlayed();
    ASSERT_EQ(played.size(), 1u);
    // The pass voice is drawn by chance from three files, so any of them is right. The loop below
    // compares just the beginning of the name for the same reason.
    EXPECT_TRUE(played[0] == "wh_Pass" || played[0] == "wh_Pass2" || played[0] == "wh_Pass3") << played[0];
    for (int gameId : { GAME_VARIANT_WH, GAME_VARIANT_LB }) {
        GameSettings settings = theApp.GetSettings();
        settings.nFangYan = 1;
        theApp.SetSettings(settings);
        theApp.m_room.nGameId = gameId;
        scene->PlayPassVoice(1);
        // With the dialect voices off a pass still makes a sound, the plain one, in both games. A
        // play is different under this setting: its voice function returns nothing.
        EXPECT_EQ(TakePlayed(), std::vector<std::string> { "Snd_Pass" }) << gameId;
        settings.nFangYan = 0;
        theApp.SetSettings(settings);
        scene->PlayPassVoice(1);
        played = TakePlayed();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].rfind(gameId == GAME_VARIANT_WH ? "wh_female_Pass" : "lb_female_Pass", 0), 0u) << played[0];
    }
}

} // namespace

namespace {

// The record takes the real way in, through the notification handler and the application's scene,
// instead of calling OnChatMessage. The seated user of the second record shows that it is the kind
// at offset 8, and not the speaker, that keeps bubble 2 from being created.
TEST_F(Voices, TheChatNotificationShowsTheLineAfterTheFrameworksOwn)
{
    StartIn(GAME_VARIANT_WH);
    Bytes body = ChatNotice(kOwnId + 2, "快点快点，打个牌这么磨叽");
    theApp.GetNotifyHandler()->DispatchNotification(211200, body.data(), static_cast<int>(body.size()));
    ASSERT_NE(scene->GetChatBubble(1), nullptr);
    EXPECT_TRUE(scene->GetChatBubble(1)->IsVisible());
    EXPECT_EQ(TakePlayed(), std::vector<std::string> { "wh_chat_7" });
    // A system text of the same notification (kind 2) speaks for nobody.
    PutInt(body, 8, 2);
    PutInt(body, 0, kOwnId + 3);
    theApp.GetNotifyHandler()->DispatchNotification(211200, body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(scene->GetChatBubble(2), nullptr);
    theApp.scene = nullptr;
}

} // namespace
