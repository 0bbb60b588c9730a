// The wait box's busy bar: six blocks shading from the background colour to a bright block,
// the pattern moving one block along on each tick of its timer. Thread of its window (the
// communication thread).
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObject.h"

#include <array>

class CBusyBar : public CStatic {
public:
    static constexpr int kBlocks = 6;
    static constexpr int kBrightIndex = 3;
    using BlockColors = std::array<COLORREF, kBlocks>;

    CBusyBar();

    void SetColors(COLORREF crBright, COLORREF crBackground);
    void Start(UINT nPeriodMs);
    void Stop();
    void Draw();

    // The blocks before any rotation: the bright block, each neighbour one channel step
    // nearer the background, never past it.
    static BlockColors ComputeBlockColors(COLORREF crBright, COLORREF crBackground);
    const BlockColors& GetBlockColors() const { return m_blocks; }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Rotate();
    void RebuildBrushes();

    BlockColors m_blocks {};
    COLORREF m_crBright { 0 };
    COLORREF m_crBackground { RGB(255, 255, 255) };
    std::array<CBrush, kBlocks> m_brushes;
    int m_bHorizontal { 1 };
    int m_bForward { 1 };
};
