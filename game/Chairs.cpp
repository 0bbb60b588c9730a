#include "game/Chairs.h"

#include "framework/GameApp.h"

namespace {

int OwnChair()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetChairNo() : 0;
}

} // namespace

int ChairToView(int nChair)
{
    if (!IsTableChair(nChair))
        return -1;
    return (nChair - OwnChair() + 2 * TABLE_CHAIRS) % TABLE_CHAIRS;
}

int ViewToChair(int nView)
{
    if (!IsTableChair(nView))
        return -1;
    return (OwnChair() + nView + TABLE_CHAIRS) % TABLE_CHAIRS;
}
