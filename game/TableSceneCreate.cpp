// The table scene's creators: the cards and markers, the buttons, the seat panels, the clocks
// and the base-score label, and the header of a new hand.
#include "game/TableScene.h"

#include <cstdio>

#include "engine/core/ApplyKinds.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/gfx/Renderer.h"
#include "framework/GameChatView.h"
#include "framework/GameRecords.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"

using namespace vinq::game;

// The position of an entry is its index in m_buttons, since CreateButtons fills slot i from entry
// i. Other code picks buttons by constants such as BUTTON_SUIT_SORT, so the entries must keep the
// order of those constants.
const TableButtonEntry vinq::game::kTableButtons[BUTTON_COUNT] = {
    { "Zorv换桌", ID_CHANGE_TABLE },
    { "Zorv开始", ID_START },
    { "音乐功能按钮", ID_MUSIC },
    { "托管功能按钮", ID_AUTO_PLAY },
    { "花色排序按钮", ID_SUIT_SORT },
    { "炸弹排序按钮", ID_BOMB_SORT },
    { "请求看牌按钮", ID_SEE_CARDS },
    { "理牌开始", ID_ARRANGE_START },
    { "理牌结束", ID_ARRANGE_END },
    { "出牌按钮", ID_PLAY },
    { "不出按钮", ID_PASS },
    { "提示按钮", ID_HINT },
    { "还贡按钮", ID_RETURN_TRIBUTE },
    { "进贡按钮", ID_PAY_TRIBUTE },
    { "1张按钮", ID_PICK_SINGLES },
    { "2张按钮", ID_PICK_PAIRS },
    { "3张按钮", ID_PICK_TRIPLES },
    { "炸弹按钮", ID_PICK_BOMBS },
    { "同花顺按钮", ID_PICK_FLUSHES },
    { "语音", ID_VOICE },
};

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr int MARKER_Z = 10000;
constexpr int SEAT_COUNTER_Z = 1000;
constexpr int BUTTON_Z = 100000;
constexpr int CLOCK_Z = 99998;
// Far above the button layer of 100000, so a tip is not covered by the button it describes.
constexpr int TIP_BOX_Z = 1000000000;
constexpr int HOVER_DELAY = 1000;
constexpr uint32_t BUTTON_DRAW_FLAGS = 4;
// The base-score label's pieces follow it in everything.
constexpr int LABEL_LINK = 0x1C06F;

} // namespace

// Creates the image at the parking position, from where the caller moves it when needed. A caller
// that changes the layer afterwards has to commit again, as the commit here came before.
ImageEntity* TableScene::ParkedImage(const char* name)
{
    ImageEntity* image = CreateNamedImage(4, PARKED, PARKED, GetImageFrame(name, 0), name, NO_TINT);
    image->Commit();
    return image;
}

// The object manager owns the new card; callers keep a plain pointer and must not delete it.
CardSprite* TableScene::NewCard()
{
    auto* card = new CardSprite(this);
    GetObjectManager().AddOwnedObject(card);
    return card;
}

DigitClock* TableScene::NewClock()
{
    auto* clock = new DigitClock(this);
    GetObjectManager().AddOwnedObject(clock);
    return clock;
}

// Sets up a clock with three sets of digit images: the basic one and those registered for the
// thresholds 5 and 10. The value is turned into an unsigned number, so a negative start would
// become a huge count.
DigitClock* TableScene::NewCountdownClock(int value)
{
    DigitClock* clock = NewClock();
    clock->Setup(GetImageFrame("时钟数字2", 0), 2, 13, 20, 0, 0, nullptr);
    clock->UpdateThreshold(5, GetImageFrame("时钟数字1", 0));
    clock->UpdateThreshold(10, GetImageFrame("时钟数字", 0));
    clock->SetValue(static_cast<unsigned>(value));
    clock->SetLayer(CLOCK_Z);
    // Each tick is one second less, down to 0.
    clock->SetStep(-1);
    return clock;
}

// Passes both images on, but the size given for the whole background is that of the second.
void TableScene::SetDualBackground(const ImageRef& first, const ImageRef& second)
{
    const vinq::gfx::BackgroundImage a { first.resourceId, first.x, first.y, first.width, first.height, 0 };
    const vinq::gfx::BackgroundImage b { second.resourceId, second.x, second.y, second.width, second.height, 0 };
    GetRenderer()->SetDualBackground(&a, &b, second.width, second.height);
}

// Has to run before ResetForNewHand, which uses each entry of m_cards without a null test.
// m_flipCard is kept outside that array, so the reset and the card counts pass it by.
void TableScene::CreateCards()
{
    for (CardSprite*& card : m_cards)
        card = NewCard();
    m_deckShadow = ParkedImage("影子");
    m_deckShadow->SetLayer(-1);
    m_deckShadow->Commit();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        DigitClock* counter = NewClock();
        counter->Setup(GetImageFrame("Zorv数字31", 0), 10, 0, 0, 0, vinq::core::CLOCK_HIDE_LEADING_ZEROS, nullptr);
        // The glyph must be registered under its text before SetUnit can refer to it by the same
        // text.
        counter->SetGlyph("张", GetImageFrame("文字：张", 0));
        counter->SetUnit("张");
        counter->SetLayer(SEAT_COUNTER_Z);
        m_seatCounters[chair] = counter;
        m_tributeMarkers[chair] = ParkedImage("进贡还贡抗贡");
        m_tributeMarkers[chair]->SetLayer(MARKER_Z);
        m_tributeMarkers[chair]->Commit();
    }
    m_flipCard = NewCard();
    m_passHint = ParkedImage("过牌提示");
    m_autoPlayMarker = ParkedImage("托管中");
    m_waitMarker = ParkedImage("WaitTable");
    for (ImageEntity* marker : { m_autoPlayMarker, m_waitMarker }) {
        marker->SetLayer(MARKER_Z);
        marker->Commit();
        // A loop count of -1 runs without end, so these markers are already animated while still
        // parked.
        ApplyAnimate(marker, vinq::core::ANIMATE_LOOPS, -1, 0, 0, 0, nullptr, 0);
    }
    m_levelText = CreateCanvas(4, PARKED, PARKED, 60, 20, NO_TINT);
    m_levelText->Show();
    m_levelText->Commit();
    m_waitReturnTribute = ParkedImage("等待玩家还贡");
    m_waitTribute = ParkedImage("等待玩家进贡");
    m_resultPanel = new ResultPanel(this);
    GetObjectManager().AddOwnedObject(m_resultPanel);
}

void TableScene::CreateButtons()
{
    SetHoverDelay(HOVER_DELAY);
    ImageRef box = GetImageFrame("提示框", 0);
    m_tipBox = CreateNamedCanvas(4, -1, -1, box.width, box.height, NO_TINT, "提示框");
    m_tipBox->SetLayer(TIP_BOX_Z);
    m_tipBox->Commit();
    // The empty tip makes CreateButton skip the hover events, so the table buttons have no tip
    // text.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_buttons[i] = CreateButton(kTableButtons[i].image, kTableButtons[i].id, "", BUTTON_DRAW_FLAGS);
}

// The common maker for the scene's image buttons, owned by the object manager. A null and an empty
// tip both mean no tip. A tip given here must outlive the button, because its address is stored
// rather than its text.
ImageButton* TableScene::CreateButton(const char* image, unsigned id, const char* tip, uint32_t drawFlags)
{
    auto* button = new ImageButton(this);
    GetObjectManager().AddOwnedObject(button);
    button->Create(image, id, nullptr, 0);
    button->SetSounds("29010", "29011", "0");
    button->SetDrawFlags(drawFlags);
    if (tip && *tip) {
        button->SetTag(tip);
        // The tip is the caller's constant text; the tip box reads it while the pointer stays.
        ControlRecord* record = button->GetControlRecord();
        record->SetState(vinq::core::INPUT_HOVER, vinq::core::SYSTEM_SHOW_TIP, 0, const_cast<char*>(tip));
        record->SetState(vinq::core::INPUT_HOVER_MOVE, vinq::core::SYSTEM_HIDE_TIP, 0, nullptr);
    }
    // Set at the end for each button, so a caller that wants another layer must set it after this
    // call, as ShowCheckInFailure does.
    button->SetLayer(BUTTON_Z);
    return button;
}

// Panels are stored by chair, while ChairToView decides where each one appears. The folder text is
// appended to the program directory without a separator, so GetExeDir has to end in one.
void TableScene::CreateSeatPanels()
{
    CCardApp& app = App();
    CString folder = app.GetExeDir();
    folder += "sound\\";
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        auto* panel = new SeatPanel(this);
        GetObjectManager().AddOwnedObject(panel);
        const PlayerRecord* seat = app.GetSeat(chair);
        // The record's name may fill its field without a NUL; the panel cuts it to its own.
        panel->Setup(chair, ChairToView(chair), app.IsChairMember(chair), vinq::framework::FieldText(seat->szName));
        const int female = seat->bFemale;
        // The sex in the seat's record picks the voice folder: "sound\10\" for a female player and
        // "sound\00\" for others.
        panel->SetSoundFolder(folder + (female ? "10\\" : "00\\"), female);
        m_seatPanels[chair] = panel;
    }
    // Sounds that belong to no single seat, such as the one SetReady plays, come from the shared
    // player and its common folder.
    GetObjectManager().GetSoundPlayer().SetSoundDir(folder + "common\\");
}

// Makes the three countdowns, of which only the turn clock gets its place here, and then the
// base-score label with its linked pieces.
void TableScene::CreateClock()
{
    m_turnClock = NewCountdownClock(30);
    m_turnClock->MoveTo(GetScreenWidth() / 2, GetScreenHeight() - 120);
    m_readyClock = NewCountdownClock(10);
    m_ownClock = NewCountdownClock(10);

    m_baseScoreLabel = CreateNamedCanvas(4, -100, -100, 90, 20, NO_TINT, "基础分");
    m_baseScoreLabel->DrawImage(0, 0, GetImageFrame("基础分", 0), 90, 20, 0.0, 1.0, NO_TINT);
    // The label starts at (-100, -100), so this panel lies 33 to the right and 30 down from it.
    // Linking keeps that offset when the label moves.
    m_levelPanel = CreateNamedCanvas(4, -67, -70, 130, 30, NO_TINT, "");
    LinkChild(m_baseScoreLabel, m_levelPanel, LABEL_LINK);
    m_baseScoreDigits = NewClock();
    m_baseScoreDigits->Setup(GetImageFrame("数字26", 0), 10, 0, 0, 0,
        vinq::core::CLOCK_HIDE_LEADING_ZEROS | vinq::core::CLOCK_ALIGN_LEFT | vinq::core::CLOCK_SHOW_UNIT, nullptr);
    // Fills glyph slot 16 with the unit's picture; SetUnitIndex then selects the same slot, so the
    // two numbers must agree.
    m_baseScoreDigits->SetGlyphEntry(16, "分", GetImageFrame("分", 0));
    m_baseScoreDigits->SetUnitIndex(16);
    m_baseScoreDigits->SetAffixGaps(0, 5);
    m_baseScoreDigits->SetLayer(m_baseScoreLabel->GetLayer() + 1);
    // Placed from the label's actual position and linked afterwards, so the digits stay 50 to its
    // right.
    m_baseScoreDigits->MoveTo(m_baseScoreLabel->GetX() + 50, m_baseScoreLabel->GetY());
    LinkChild(m_baseScoreLabel, m_baseScoreDigits->GetFrame(), LABEL_LINK);
    m_baseScoreLabel->Commit();
}

// Writes the hand's chat header and resets the seats' ready signs. It needs CreateSeatPanels to
// have run, since the panels are used without a null test.
void TableScene::ShowHandHeader()
{
    AppendChatLine("\r\n");
    CCardTableData* table = GetTableData();
    char line[128];
    // Hand 3 with a base score of 2 gives "【第3局】基础分：<c=255>2<> 分". The size limit would cut an
    // overlong line and still end it with a NUL.
    snprintf(line, sizeof line, "【第%d局】基础分：<c=255>%d<> 分\r\n", table->GetBoutNumber(),
        table->GetBaseScore());
    AppendChatLine(line);
    for (SeatPanel* panel : m_seatPanels) {
        panel->SetTextColour(0xFFFF);
        panel->DrawName();
        panel->HideReady();
    }
}
