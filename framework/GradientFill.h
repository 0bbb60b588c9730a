// CGradientFill: fills a rectangle with a gradient through colour pegs, as bands of one
// colour each, along one of four directions. Displays of fewer than 8 bits per pixel get the
// first colour. Palette displays are filled with plain brushes like the others (the
// platform's displays are 32-bit). UI thread, as its owner.
#pragma once

#include "platform/mfc/CDC.h"

#include <utility>
#include <vector>

class CGradientFill {
public:
    // A band: its colour and its width in pixels.
    using Band = std::pair<COLORREF, int>;
    using BandList = std::vector<Band>;

    CGradientFill() = default;
    virtual ~CGradientFill() = default;

    // Fills [left, right) x [top, bottom); from and to (-1: the whole length) pick the part of
    // the gradient to draw, the phase shifts it cyclically.
    virtual void Fill(CDC* pDC, int left, int top, int right, int bottom, int from, int to, int phase);
    virtual void MakeShiftedBands(BandList& bands, int phase, int length, int from, int to, int limit) const;
    virtual void MakeBands(BandList& bands, int length, int from, int to, int limit) const;
    virtual void MakeTwoColourBands(BandList& bands, COLORREF crFrom, COLORREF crTo, int length, int from, int to,
        int limit) const;

    // Any count from 1 of COLORREF values; the segments share the length equally.
    void SetPegs(int nCount, ...);
    // 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top.
    void SetDirection(int nDirection) { m_nDirection = nDirection; }
    void SetScale(float fScale) { m_fScale = fScale; }

    // Whether a display of this depth (bits per pixel times planes) shows only the first colour.
    static bool FillsFirstColourOnly(int nBitsPerPixel, bool bPalette) { return !bPalette && nBitsPerPixel < 8; }

private:
    std::vector<COLORREF> m_pegs;
    std::vector<double> m_weights;
    int m_nDirection { 0 };
    float m_fScale { 1.0f };
};
