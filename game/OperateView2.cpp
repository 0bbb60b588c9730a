/*
 * Lays out the bar's buttons and passes their clicks on. DoDataExchange binds the four controls,
 * after which OnSize can move them to the places PlaceButtons computes. A click comes back as
 * WM_COMMAND and is sent unchanged to the main window, where the work is done.
 */
#include "game/OperateView2.h"

#include "framework/GameDrawing.h"
#include "framework/GameMessages.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/skin/zvSkin.h"

IMPLEMENT_DYNCREATE(COperateView2, CGameFormView)

BEGIN_MESSAGE_MAP(COperateView2, CGameFormView)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_COMMAND(ID_GAME_RULES, OnRules)
    ON_COMMAND(ID_GAME_SETTINGS, OnSettings)
    ON_COMMAND(ID_GAME_NOTHING, OnNothing)
    ON_COMMAND(ID_GAME_CLOSE, OnCloseGame)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
END_MESSAGE_MAP()

void COperateView2::DoDataExchange(CDataExchange* pDX)
{
    CGameFormView::DoDataExchange(pDX);
    DDX_Control(pDX, ID_GAME_SETTINGS, m_btnSettings);
    DDX_Control(pDX, ID_GAME_RULES, m_btnRules);
    DDX_Control(pDX, ID_GAME_NOTHING, m_btnNothing);
    DDX_Control(pDX, ID_GAME_CLOSE, m_btnClose);
}

// Only fetches the bitmap; it shows with the next erase.
void COperateView2::LoadSkin() { m_hBackground = zvSkinGetBitmapRes("Operate2BK"); }

BOOL COperateView2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (m_hBackground)
        TileBitmap(pDC, client, m_hBackground, 0);
    // TRUE tells Windows that the background is dealt with, so no default brush is painted.
    return TRUE;
}

void COperateView2::PlaceButtons(int w, int (&x)[4])
{
    // The buttons that fit, left to right, by width; the rest stand outside the bar.
    static const struct {
        int minWidth;
        int count;
        int buttons[4]; // indices of 1001..1004
    } rows[] = {
        { 4 * kButtonWidth, 4, { 0, 1, 2, 3 } },
        { 3 * kButtonWidth, 3, { 0, 1, 3 } },
        { 2 * kButtonWidth, 2, { 1, 3 } },
        { 0, 1, { 3 } },
    };
    // Every button starts outside the bar; the chosen row then overwrites the ones it holds.
    for (int& at : x)
        at = w + 10;
    // Widest row first, so the first match holds the most buttons. The last row accepts any width
    // from 0 up.
    for (const auto& row : rows) {
        if (w < row.minWidth)
            continue;
        // The space left is shared as equal gaps: a width of 300 gives (300 - 220) / 5 = 16 and
        // places at 16, 87, 158 and 229. Below one button's width the gap is 0, which keeps x from
        // going negative.
        int gap = w >= kButtonWidth ? (w - row.count * kButtonWidth) / (row.count + 1) : 0;
        for (int k = 0; k < row.count; ++k)
            x[row.buttons[k]] = gap * (k + 1) + kButtonWidth * k;
        return;
    }
}

void COperateView2::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    Invalidate();
    // A size message can come before DoDataExchange has bound the buttons.
    if (!m_btnClose.m_hWnd)
        return;
    int x[4];
    PlaceButtons(cx, x);
    const int y = (cy - kButtonHeight) / 2;
    // In the order of the command numbers, which is the order of x.
    CButton* buttons[4] = { &m_btnRules, &m_btnSettings, &m_btnNothing, &m_btnClose };
    for (int i = 0; i < 4; ++i) {
        if (buttons[i]->m_hWnd)
            buttons[i]->MoveWindow(x[i], y, kButtonWidth, kButtonHeight);
    }
}

void COperateView2::ToMainWindow(UINT nCommand)
{
    if (CWnd* frame = AfxGetMainWnd())
        frame->SendMessage(WM_COMMAND, nCommand);
}

void COperateView2::OnRules() { ToMainWindow(ID_GAME_RULES); }

void COperateView2::OnSettings() { ToMainWindow(ID_GAME_SETTINGS); }

void COperateView2::OnCloseGame() { ToMainWindow(ID_GAME_CLOSE); }
