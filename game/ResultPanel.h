// The panel of a hand's result: the four players by place with their score changes and level
// climbs, the member badges and bonus seals, the A state, the quit and continue buttons and the
// countdown to the automatic continue. One canvas on render layer 4, built off screen and moved
// to the screen's centre; its pieces are linked children and move with it. The scene makes one
// and fills it from the table data's hand result. UI thread only.
#pragma once

#include "engine/core/Control.h"
#include "platform/base/WinTypes.h"

class CanvasEntity;
class DigitClock;
class ImageButton;
class ImageEntity;
class TableScene;

namespace vinq::game {

constexpr int RESULT_PANEL_WIDTH = 400;
constexpr int RESULT_PANEL_HEIGHT = 260;
constexpr int RESULT_ROW_SPACING = 38;
constexpr int RESULT_COUNTDOWN_SECONDS = 10;
// The A states of a result, 0 for none.
constexpr int A_STATE_COUNT = 3;

// 1..4 is a place; anything else from the server is none.
constexpr bool IsPlace(int place) { return place >= 1 && place <= 4; }

} // namespace vinq::game

class ResultPanel : public Control {
public:
    explicit ResultPanel(TableScene* scene)
        : m_scene(scene)
    {
    }

    // Slots replaced, in order.
    int OnEvent(EventRecord* event) override;
    void Init() override;
    void Hide() override;

    // Fills the panel from the hand result, shows it and starts the member bonus flights.
    void ShowResult();
    // The chair's seat relative to the panel's centre; (0, 0) for an invalid chair.
    POINT GetSeatPoint(int chair) const;

    // The rows by chair: 1..4 from the top; 0 for a chair without a valid place.
    void GetRows(int rows[4]) const;

    int GetCountdown() const { return m_countdown; }
    void SetCountdown(int seconds) { m_countdown = seconds; }
    int GetAState() const { return m_aState; }
    void SetAState(int state) { m_aState = state; }
    CanvasEntity* GetCanvas() const;
    ImageButton* GetQuitButton() const { return m_quit; }
    ImageButton* GetContinueButton() const { return m_continue; }
    DigitClock* GetClock() const { return m_clock; }
    ImageEntity* GetLevelUp(int row) const { return m_levelUps[row]; }
    ImageEntity* GetAImage(int state) const { return m_aImages[state]; }
    Control* GetBonusMarker(int chair) const { return m_bonusMarkers[chair]; }
    Control* GetMemberBadge(int row) const { return m_badges[row]; }
    CanvasEntity* GetMemberTip(int chair) const { return m_tips[chair]; }

private:
    ImageEntity* MarkerImage(int chair) const;
    // A child of the panel, moving, committing and stacking with it.
    void Link(Entity* child);
    void StartBonusFlights(const int rows[4]);

    TableScene* m_scene;
    ImageButton* m_quit { nullptr };
    DigitClock* m_clock { nullptr };
    int m_countdown { 0 };
    int m_aState { 0 };
    ImageButton* m_continue { nullptr };
    ImageEntity* m_levelUps[4] {};
    ImageEntity* m_aImages[vinq::game::A_STATE_COUNT] {};
    Control* m_bonusMarkers[4] {};
    Control* m_badges[4] {};
    CanvasEntity* m_tips[4] {};
};
