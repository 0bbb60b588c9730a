#include "framework/BusyBar.h"

#include "platform/mfc/CDC.h"

namespace {

constexpr UINT_PTR kAnimationTimer = 1;

// One step from a channel towards the background, stopping at it.
int StepChannel(int value, int step, int background)
{
    int next = value - step;
    if (step >= 0 ? next < background : next > background)
        return background;
    return next;
}

COLORREF StepColor(COLORREF c, const int steps[3], COLORREF background)
{
    return RGB(StepChannel(GetRValue(c), steps[0], GetRValue(background)),
        StepChannel(GetGValue(c), steps[1], GetGValue(background)),
        StepChannel(GetBValue(c), steps[2], GetBValue(background)));
}

} // namespace

BEGIN_MESSAGE_MAP(CBusyBar, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CBusyBar::CBusyBar() { SetColors(0, RGB(255, 255, 255)); }

CBusyBar::BlockColors CBusyBar::ComputeBlockColors(COLORREF crBright, COLORREF crBackground)
{
    const int steps[3] = {
        (GetRValue(crBright) - GetRValue(crBackground)) / 3,
        (GetGValue(crBright) - GetGValue(crBackground)) / 3,
        (GetBValue(crBright) - GetBValue(crBackground)) / 3,
    };
    BlockColors blocks {};
    blocks[kBrightIndex] = crBright;
    for (int i = kBrightIndex - 1; i >= 0; --i)
        blocks[i] = StepColor(blocks[i + 1], steps, crBackground);
    for (int i = kBrightIndex + 1; i < kBlocks; ++i)
        blocks[i] = StepColor(blocks[i - 1], steps, crBackground);
    return blocks;
}

void CBusyBar::SetColors(COLORREF crBright, COLORREF crBackground)
{
    m_crBright = crBright;
    m_crBackground = crBackground;
    m_blocks = ComputeBlockColors(crBright, crBackground);
    RebuildBrushes();
}

void CBusyBar::RebuildBrushes()
{
    for (int i = 0; i < kBlocks; ++i) {
        m_brushes[i].DeleteObject();
        m_brushes[i].CreateSolidBrush(m_blocks[i]);
    }
}

void CBusyBar::Start(UINT nPeriodMs)
{
    Stop();
    if (m_hWnd)
        SetTimer(kAnimationTimer, nPeriodMs, nullptr);
}

void CBusyBar::Stop()
{
    if (m_hWnd)
        KillTimer(kAnimationTimer);
}

void CBusyBar::Rotate()
{
    if (m_bForward) {
        COLORREF last = m_blocks[kBlocks - 1];
        for (int i = kBlocks - 1; i > 0; --i)
            m_blocks[i] = m_blocks[i - 1];
        m_blocks[0] = last;
    } else {
        COLORREF first = m_blocks[0];
        for (int i = 0; i < kBlocks - 1; ++i)
            m_blocks[i] = m_blocks[i + 1];
        m_blocks[kBlocks - 1] = first;
    }
    RebuildBrushes();
}

void CBusyBar::Draw()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_crBackground);
    int span = (m_bHorizontal ? client.right : client.bottom) / kBlocks;
    for (int i = 0; i < kBlocks; ++i) {
        CRect block = client;
        if (m_bHorizontal) {
            block.left = client.left + span * i;
            block.right = i == kBlocks - 1 ? client.right : block.left + span;
        } else {
            block.top = client.top + span * i;
            block.bottom = i == kBlocks - 1 ? client.bottom : block.top + span;
        }
        dc.FillRect(&block, &m_brushes[i]);
    }
}

void CBusyBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAnimationTimer) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    Rotate();
    Draw();
}

void CBusyBar::OnPaint()
{
    CPaintDC paint(this);
    Draw();
}
