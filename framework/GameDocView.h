// CGameDoc and CGameView: the document and the main view of the program's document
// template. They carry nothing: the game's frame splits its client area into the panes,
// which keep the table's state through the application object. UI thread only.
#pragma once

#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
public:
    CGameDoc() = default;
};

class CGameView : public CView {
    DECLARE_DYNCREATE(CGameView)
public:
    CGameView() = default;

protected:
    void OnDraw(CDC*) override { }
};
