/*
 * Builds a control on a canvas and hangs a column of image buttons on it. Init lays everything out
 * at the parked position, links the buttons to the canvas and only then moves it to the stored
 * place, which takes them along. Show draws the frame there and clears the drag state that Init
 * had set.
 */
#include "game/QuickPhrasePanel.h"

#include <cstdio>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "game/CardApp.h"
#include "game/TableScene.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr int PANEL_Z = 100000;
// The first button 115 pixels above the panel's centre, each further one 26 lower.
constexpr int FIRST_BUTTON_OFFSET = -115;
constexpr int BUTTON_SPACING = 26;

} // namespace

int QuickPhrasePanel::OnEvent(EventRecord* event)
{
    if (event->code == vinq::core::INPUT_DRAG && event->data && IsVisible()
        && !m_manager->IsEntityAnimating(GetEntityId())) {
        const auto* state = static_cast<const InputState*>(event->data);
        MoveBy(state->dx, state->dy);
    }
    return 1;
}

void QuickPhrasePanel::Init()
{
    CanvasEntity* canvas = m_scene->CreateNamedCanvas(
        4, PARKED, PARKED, QUICK_PHRASE_PANEL_WIDTH, QUICK_PHRASE_PANEL_HEIGHT, NO_TINT, "快捷语");
    canvas->SetLayer(PANEL_Z);
    canvas->Commit();
    m_manager->BindControl(m_record, canvas, vinq::core::CONTROL_BOUND_TOGETHER);
    SetStateImage(vinq::core::INPUT_DRAG, 0, nullptr);
    for (int i = 1; i <= QUICK_PHRASE_COUNT; ++i) {
        char image[16];
        // Phrase 3 gives "3-3", or "wh_3-3" in the WH variant; the longest name, "wh_11-11", fits
        // the 16 bytes.
        snprintf(image, sizeof image, "%s%d-%d", m_variant == GAME_VARIANT_WH ? "wh_" : "", i, i);
        ImageButton* button = m_scene->CreateButton(image, ID_QUICK_PHRASE_FIRST + i - 1, "", 0);
        button->SetLayer(PANEL_Z + 1);
        // The eleventh button lands 145 below the centre: -115 + 26 * 10. The qualified call runs
        // Control's own MoveTo even if ImageButton overrides it.
        button->Control::MoveTo(PARKED, PARKED + FIRST_BUTTON_OFFSET + BUTTON_SPACING * (i - 1));
        m_scene->LinkChild(canvas, button->GetImageEntity(), QUICK_PHRASE_BUTTON_LINK);
    }
    MoveTo(m_x, m_y);
}

void QuickPhrasePanel::Show()
{
    auto* canvas = static_cast<CanvasEntity*>(BoundEntity());
    // Called before Init, Show finds no canvas bound and does nothing.
    if (!canvas)
        return;
    canvas->Clear();
    const ImageRef frame = m_scene->GetImageFrame("chooseK", 0);
    canvas->DrawImage(0, 0, frame, frame.width, frame.height, 0.0, 1.0, NO_TINT);
    canvas->SetFont(15, 400, "宋体");
    canvas->BringToTop(0);
    canvas->MoveTo(m_x, m_y);
    canvas->Show();
    canvas->Commit();
    m_record->ClearStates();
}

void QuickPhrasePanel::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    Control::MoveTo(x, y);
}
