// The table scene's level panel, the per-hand buttons and the display names of points and
// cards for the chat.
#include "game/TableScene.h"

#include <cstdio>
#include <cstring>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/resources/TextRenderer.h"
#include "engine/resources/TextStyle.h"
#include "game/CardApp.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
// Rooms where partners see each other's cards.
constexpr int ROOM_OPTION_PARTNER_CARDS = 0x1;
constexpr int LEVEL_J = 10;
constexpr int LEVEL_K = 12;
constexpr int HEART_FRAME_OFFSET = 25;
constexpr int LEVEL_TEXT_SIZE = 14;
constexpr COLORREF LEVEL_TEXT_COLOUR = 255;
constexpr COLORREF LEVEL_TEXT_BACK = 0xFFFFFF;
constexpr COLORREF LEVEL_TEXT_BORDER = 0xC0C0C0;

const TableButton kHandButtons[] = { BUTTON_BOMB_SORT, BUTTON_SUIT_SORT, BUTTON_AUTO_PLAY, BUTTON_PICK_SINGLES,
    BUTTON_PICK_PAIRS, BUTTON_PICK_TRIPLES, BUTTON_PICK_BOMBS, BUTTON_PICK_FLUSHES };

// The text centred in a box of the canvas, drawn twice one pixel apart for a heavier look.
void DrawHeavyText(CanvasEntity* canvas, int left, int width, const char* text)
{
    char fitted[32];
    snprintf(fitted, sizeof fitted, "%s", text);
    TextStyle probe = *canvas->GetTextStyle();
    const POINT at = FitTextToBox(width, canvas->GetHeight(), fitted, &probe, 0, 0, LEVEL_TEXT_SIZE);
    canvas->DrawText(POINT { left + at.x, at.y }, text);
    canvas->DrawText(POINT { left + at.x, at.y + 1 }, text);
}

} // namespace

CString TableScene::PointName(int point)
{
    static const char* const kFaces[] = { "J", "Q", "K", "A", "<c=255>小王", "<c=255>大王" };
    CString name;
    if (point >= 1 && point <= 9)
        name.Format("%d", point + 1);
    else if (point >= 10 && point <= 15)
        name = kFaces[point - 10];
    return name;
}

CString TableScene::CardName(int code)
{
    static const char* const kSuits[] = { "<c=255>方块", "<c=0>梅花", "<c=255>红桃", "<c=0>黑桃" };
    const int suit = CardSuit(code);
    CString name = suit >= 0 && suit < 4 ? kSuits[suit] : "";
    name += PointName(CardPoint(code));
    return name;
}

void TableScene::ShowLevelPanel()
{
    const TableSnapshot* table = GetTableBlock();
    const int own = OwnChair();
    const int ownLevel = IsChair(own) ? table->info.nLevels[own] : 0;
    const int otherLevel = IsChair(own) ? table->info.nLevels[PrevChair(own)] : 0;
    if (m_baseScoreDigits) {
        m_baseScoreDigits->SetValue(static_cast<unsigned>(GetTableData()->GetBaseScore()));
        m_baseScoreDigits->Show();
    }

    if (CanvasEntity* panel = m_levelPanel) {
        const int level = GetCurrentLevel();
        panel->Clear();
        panel->DrawImage(0, 0, GetImageFrame("本局打", 0), 73, 20, 0.0, 1.0, NO_TINT);
        if (level >= 1 && level <= 13)
            panel->DrawImage(82, 0, GetImageFrame("牌正面", level + HEART_FRAME_OFFSET), 13, 30, 0.0, 1.0, NO_TINT);
        const int rightBorder = level >= LEVEL_J && level <= LEVEL_K ? 94 : 95;
        panel->DrawImage(82, 27, GetImageFrame("下边框", 0), 13, 3, 0.0, 1.0, NO_TINT);
        panel->DrawImage(rightBorder, 0, GetImageFrame("右边框", 0), 3, 30, 0.0, 1.0, NO_TINT);
        panel->Commit();
    }

    if (CanvasEntity* text = m_levelText) {
        text->SetBackColor(LEVEL_TEXT_BACK);
        text->SetFont(LEVEL_TEXT_SIZE, 700, "宋体");
        text->SetTextColor(LEVEL_TEXT_COLOUR);
        text->Clear();
        const int w = text->GetWidth();
        DrawHeavyText(text, 0, w / 2, PointName(ownLevel));
        DrawHeavyText(text, 0, w, ":");
        DrawHeavyText(text, w / 2, w - w / 2, PointName(otherLevel));
        text->DrawBorder(LEVEL_TEXT_BORDER);
        text->Commit();
    }
}

void TableScene::ShowHandButtons()
{
    const int lookingOn = IsLookingOn();
    if ((App().GetRoomOptions() & ROOM_OPTION_PARTNER_CARDS) && !lookingOn)
        SortRowByLevel(PartnerChair(OwnChair()));
    if (lookingOn) {
        if (ImageButton* autoPlay = m_buttons[BUTTON_AUTO_PLAY]) {
            autoPlay->SetEnabled(0);
            autoPlay->Hide();
        }
        if (m_buttons[BUTTON_SEE_CARDS])
            m_buttons[BUTTON_SEE_CARDS]->Show();
        return;
    }
    for (TableButton button : kHandButtons)
        if (m_buttons[button])
            m_buttons[button]->Show();
}

void TableScene::HideHandButtons()
{
    for (TableButton button : kHandButtons)
        if (m_buttons[button])
            m_buttons[button]->Hide();
    for (TableButton button : { BUTTON_MUSIC, BUTTON_SEE_CARDS })
        if (m_buttons[button])
            m_buttons[button]->Hide();
}
