// The props bar of the right column, on form 298. UI thread only.
#pragma once

#include "framework/GameFormView.h"

#define IDD_PROPS_VIEW 298

class CPropsView : public CGameFormView {
    DECLARE_DYNCREATE(CPropsView)
public:
    CPropsView() : CGameFormView(IDD_PROPS_VIEW) { }
};
