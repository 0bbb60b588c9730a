// CGameTableView: the table pane's base as far as the connection reaches it, the idle-kick
// hooks it calls on the enter-game and table-change replies. The client shell's table view
// gives them their bodies. UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class CGameTableView : public CWnd {
public:
    virtual void ArmIdleKick() = 0;
    virtual void StopIdleKick() = 0;
};
