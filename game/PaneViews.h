// The right column's player list (form 144), the framework's pane of its kind. UI thread only.
#pragma once

#include "framework/GamePlayerView.h"

#define IDD_PLAYER_VIEW 144

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    CPlayerView() : CGamePlayerView(IDD_PLAYER_VIEW) { }
};
