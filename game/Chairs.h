// The table's chair arithmetic. Chairs are 0..3; turn order runs to the lower chair number.
// View seats count NextChair steps from the own chair: 0 the own seat at the bottom, 1 left,
// 2 the partner at the top, 3 right. Each function takes -1 as stated; the view functions read
// the own chair from the application. UI thread.
#pragma once

// (c + 1) mod 4: the chair that acted before c (the rules' CTableBase::GetPrevTurnChair);
// NextChair(-1) = 0.
int NextChair(int chair);
// (c + 3) mod 4: the chair that acts after c (the rules' CTableBase::GetNextTurnChair);
// PrevChair(-1) = 2.
int PrevChair(int chair);
// (c + 2) mod 4.
int PartnerChair(int chair);
// The NextChair steps from the own chair to the chair; -1 for a chair outside 0..3.
int ChairToView(int chair);
// The chair that many NextChair steps from the own chair; -1 for a view outside 0..3.
int ViewToChair(int view);

namespace vinq::game {

constexpr int CHAIR_COUNT = 4;

// The same with the own chair given.
int ChairToViewFrom(int ownChair, int chair);
int ViewToChairFrom(int ownChair, int view);

inline bool IsChair(int chair) { return chair >= 0 && chair < CHAIR_COUNT; }

} // namespace vinq::game
