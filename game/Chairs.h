// The view seats of the table. View seats count NextChair steps from the own chair (the
// chair a looker watches): 0 the own seat at the bottom, 1 left, 2 the partner at the top,
// 3 right. NextChair ((c + 1) mod 4) is the rules' CTableBase::GetPrevTurnChair and PrevChair
// ((c + 3) mod 4, the chair that acts next) its GetNextTurnChair; both are in TableChairs.h.
// The view functions read the own chair from the application. UI thread.
#pragma once

#include "game/TableChairs.h"

// (c + 2) mod 4; -1 gives 1.
constexpr int PartnerChair(int nChair) { return (nChair + 2 + TABLE_CHAIRS) % TABLE_CHAIRS; }
// The NextChair steps from the own chair to the chair; -1 for a chair outside 0..3.
int ChairToView(int nChair);
// The chair that many NextChair steps from the own chair; -1 for a view outside 0..3.
int ViewToChair(int nView);
