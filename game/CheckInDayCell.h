// One day of the sign-in panel: a background with the day's title, its silver in the digits of
// its state, the points label, the seal of a claimed day and the claim button, all on render
// layer 4 and moved with the background, to which the cell is bound. UI thread only.
#pragma once

#include "engine/core/Control.h"

class CanvasEntity;
class DigitClock;
class GameBaseSystem;
class ImageButton;
class ImageEntity;
struct CheckInReward;

namespace vinq::game {

// The state a cell shows: frame n of its images and the digits of strip frame n.
enum CheckInCellState : int {
    CELL_CLAIMED = 0,
    CELL_CLAIMABLE = 1,
    CELL_WAITING = 2,
};

// The state of a reward on the current day with the query status.
int CheckInCellStateOf(const CheckInReward& reward, int currentDay, int queryStatus);

} // namespace vinq::game

class CheckInDayCell : public Control {
public:
    explicit CheckInDayCell(GameBaseSystem* system)
        : m_system(system)
    {
    }

    void Init() override;
    void Fill(const CheckInReward& reward, int currentDay, int queryStatus);
    void Hide() override;
    // A rising, fading "+silver 积分" over the background.
    void PlayReward();

    int GetSilver() const { return m_silver; }
    int GetState() const { return m_state; }
    CanvasEntity* GetBackground() const { return m_background; }
    DigitClock* GetDigits(int state) const { return state >= 0 && state < 3 ? m_digits[state] : nullptr; }
    ImageEntity* GetSeal() const { return m_seal; }
    ImageEntity* GetDayTitle() const { return m_dayTitle; }
    ImageButton* GetClaimButton() const { return m_claim; }
    DigitClock* GetRewardFloat() const { return m_rewardFloat; }

private:
    GameBaseSystem* m_system;
    int m_silver { 0 };
    int m_state { vinq::game::CELL_WAITING };
    CanvasEntity* m_background { nullptr };
    DigitClock* m_digits[3] {};
    ImageEntity* m_pointsLabel { nullptr };
    ImageEntity* m_dayTitle { nullptr };
    ImageEntity* m_seal { nullptr };
    ImageButton* m_claim { nullptr };
    DigitClock* m_rewardFloat { nullptr };
};
