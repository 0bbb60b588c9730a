// The quick-phrase panel: a control bound to a 260 x 370 canvas with the eleven phrase buttons
// linked to it (control ids 210103 to 210113). The scene makes it on the first press of the
// voice button and keeps it for the run; it follows drags only until it is first drawn.
// UI thread only.
#pragma once

#include "engine/core/Control.h"

class TableScene;

namespace vinq::game {

constexpr int QUICK_PHRASE_COUNT = 11;
constexpr int QUICK_PHRASE_PANEL_WIDTH = 260;
constexpr int QUICK_PHRASE_PANEL_HEIGHT = 370;
// The buttons follow the panel in everything.
constexpr int QUICK_PHRASE_BUTTON_LINK = 0x1C06F;

} // namespace vinq::game

class QuickPhrasePanel : public Control {
public:
    // The variant names the buttons' images; the place is where the panel stands.
    QuickPhrasePanel(TableScene* scene, int variant, int x, int y)
        : m_scene(scene)
        , m_variant(variant)
        , m_x(x)
        , m_y(y)
    {
    }

    // Drags move it while it is visible and still.
    int OnEvent(EventRecord* event) override;
    // The canvas, its buttons, and the place.
    void Init() override;

    // Draws the panel at its place and shows it; from then on it no longer follows drags.
    void Show() override;
    // The place, kept and taken at once.
    void MoveTo(int x, int y) override;

private:
    TableScene* m_scene;
    int m_variant;
    int m_x;
    int m_y;
};
