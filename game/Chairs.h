// The chairs of the Guandan table and the view seats. Turn order runs to the lower chair
// number: NextChair ((c + 1) mod 4) is the chair before c, the rules' CTableBase::
// GetPrevTurnChair; PrevChair ((c + 3) mod 4) the chair that acts after c, the rules'
// GetNextTurnChair. Both take -1 too: NextChair(-1) = 0, PrevChair(-1) = 2. View seats count
// NextChair steps from the own chair (the chair a looker watches): 0 the own seat at the
// bottom, 1 left, 2 the partner at the top, 3 right; the view functions read the own chair from
// the application. Any thread for the arithmetic, the UI thread for the views.
#pragma once

namespace vinq::game {

constexpr int CHAIR_COUNT = 4;

constexpr bool IsChair(int chair) { return chair >= 0 && chair < CHAIR_COUNT; }

} // namespace vinq::game

constexpr int NextChair(int chair) { return (chair + 1 + vinq::game::CHAIR_COUNT) % vinq::game::CHAIR_COUNT; }
constexpr int PrevChair(int chair) { return (chair + 3 + vinq::game::CHAIR_COUNT) % vinq::game::CHAIR_COUNT; }
constexpr int PartnerChair(int chair) { return (chair + 2 + vinq::game::CHAIR_COUNT) % vinq::game::CHAIR_COUNT; }
// The NextChair steps from the own chair to the chair; -1 for a chair outside 0..3.
int ChairToView(int chair);
// The chair that many NextChair steps from the own chair; -1 for a view outside 0..3.
int ViewToChair(int view);
