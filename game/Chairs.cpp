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

int NextChair(int chair) { return (chair + 1 + CHAIR_COUNT) % CHAIR_COUNT; }
int PrevChair(int chair) { return (chair + 3 + CHAIR_COUNT) % CHAIR_COUNT; }
int PartnerChair(int chair) { return (chair + 2 + CHAIR_COUNT) % CHAIR_COUNT; }

int vinq::game::ChairToViewFrom(int ownChair, int chair)
{
    if (!IsChair(chair))
        return -1;
    return (chair - ownChair + 2 * CHAIR_COUNT) % CHAIR_COUNT;
}

int vinq::game::ViewToChairFrom(int ownChair, int view)
{
    if (!IsChair(view))
        return -1;
    return (ownChair + view + CHAIR_COUNT) % CHAIR_COUNT;
}

int ChairToView(int chair) { return ChairToViewFrom(OwnChair(), chair); }
int ViewToChair(int view) { return ViewToChairFrom(OwnChair(), view); }
