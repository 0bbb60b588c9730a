/*
 * Converts between table chairs and view seats by subtracting or adding the own chair, taken as 0
 * while there is no application.
 */
#include "game/Chairs.h"

#include "framework/GameApp.h"

using namespace vinq::game;

namespace {

int OwnChair()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetChairNo() : 0;
}

} // namespace

int ChairToView(int chair)
{
    if (!IsChair(chair))
        return -1;
    // With own chair 3, chair 1 gives (1 - 3 + 8) % 4 = 2, the partner's seat.
    return (chair - OwnChair() + 2 * CHAIR_COUNT) % CHAIR_COUNT;
}

int ViewToChair(int view)
{
    if (!IsChair(view))
        return -1;
    return (OwnChair() + view + CHAIR_COUNT) % CHAIR_COUNT;
}
