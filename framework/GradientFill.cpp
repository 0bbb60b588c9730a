#include "framework/GradientFill.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>

namespace {

// No limit to the number of colours on a display that is not palette-based.
constexpr int kNoColourLimit = INT_MAX;

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Appends the part of [start, end) that lies in [from, to), when there is one.
void AddClipped(CGradientFill::BandList& bands, COLORREF colour, int start, int end, int from, int to)
{
    int left = std::max(start, from), right = std::min(end, to);
    if (right > left)
        bands.emplace_back(colour, right - left);
}

} // namespace

void CGradientFill::SetPegs(int nCount, ...)
{
    m_pegs.clear();
    va_list args;
    va_start(args, nCount);
    for (int i = 0; i < nCount; ++i)
        m_pegs.push_back(va_arg(args, COLORREF));
    va_end(args);
    m_weights.assign(nCount > 1 ? static_cast<size_t>(nCount - 1) : 0, nCount > 1 ? 100.0 / (nCount - 1) : 0.0);
}

void CGradientFill::MakeTwoColourBands(
    BandList& bands, COLORREF crFrom, COLORREF crTo, int length, int from, int to, int limit) const
{
    int steps = 0;
    for (int shift : { 0, 8, 16 })
        steps = std::max(steps, std::abs(Channel(crTo, shift) - Channel(crFrom, shift)));
    steps = std::max(std::min({ steps, limit, length }), 1);
    for (int k = 0; k < steps; ++k) {
        int start = static_cast<int>(static_cast<int64_t>(k) * length / steps);
        int end = k + 1 == steps ? length : static_cast<int>(static_cast<int64_t>(k + 1) * length / steps);
        if (end <= from)
            continue;
        COLORREF colour = 0;
        for (int shift : { 0, 8, 16 }) {
            int c1 = Channel(crFrom, shift), c2 = Channel(crTo, shift);
            colour |= static_cast<COLORREF>(c1 + k * (c2 - c1) / steps) << shift;
        }
        AddClipped(bands, colour, start, end, from, to);
        if (end >= to)
            return;
    }
}

void CGradientFill::MakeBands(BandList& bands, int length, int from, int to, int limit) const
{
    if (m_pegs.empty())
        return;
    if (m_pegs.size() == 1) {
        if (to > from)
            bands.emplace_back(m_pegs[0], to - from);
        return;
    }
    int segments = static_cast<int>(m_pegs.size()) - 1;
    int segmentLimit = std::max(limit / segments, 1);
    double sum = 0;
    int start = 0;
    for (int i = 0; i < segments; ++i) {
        sum += m_weights[static_cast<size_t>(i)];
        int end = i + 1 == segments ? length : static_cast<int>(sum * length / 100);
        if (end > from && start < to) {
            BandList part;
            MakeTwoColourBands(part, m_pegs[static_cast<size_t>(i)], m_pegs[static_cast<size_t>(i) + 1], end - start,
                std::max(from - start, 0), std::min(to, end) - start, segmentLimit);
            bands.insert(bands.end(), part.begin(), part.end());
        }
        if (end >= to)
            return;
        start = end;
    }
}

void CGradientFill::MakeShiftedBands(BandList& bands, int phase, int length, int from, int to, int limit) const
{
    if (length <= 0)
        return;
    phase = ((phase % length) + length) % length;
    if (phase == 0 || m_pegs.size() == 1) {
        MakeBands(bands, length, from, to, limit);
        return;
    }
    BandList full;
    MakeBands(full, length, 0, length, limit);
    if (full.size() < 2) {
        if (!m_pegs.empty() && to > from)
            bands.emplace_back(m_pegs[0], to - from);
        return;
    }
    // The last phase pixels come first.
    BandList head, tail;
    int position = 0, cut = length - phase;
    for (const Band& band : full) {
        int end = position + band.second;
        if (end <= cut)
            head.push_back(band);
        else if (position >= cut)
            tail.push_back(band);
        else {
            head.emplace_back(band.first, cut - position);
            tail.emplace_back(band.first, end - cut);
        }
        position = end;
    }
    tail.insert(tail.end(), head.begin(), head.end());
    position = 0;
    for (const Band& band : tail) {
        AddClipped(bands, band.first, position, position + band.second, from, to);
        position += band.second;
    }
}

void CGradientFill::Fill(CDC* pDC, int left, int top, int right, int bottom, int from, int to, int phase)
{
    if (!pDC || m_pegs.empty())
        return;
    HDC dc = pDC->GetSafeHdc();
    bool vertical = m_nDirection == 2 || m_nDirection == 3;
    int length = vertical ? bottom - top : right - left;
    if (length <= 0)
        return;
    if (to < 0 || to > length)
        to = length;
    from = std::clamp(from, 0, to);
    // The rectangle of the gradient's part [start, end) along the direction.
    auto partRect = [&](int start, int end) {
        switch (m_nDirection) {
        case 1:
            return RECT { right - end, top, right - start, bottom };
        case 2:
            return RECT { left, top + start, right, top + end };
        case 3:
            return RECT { left, bottom - end, right, bottom - start };
        default:
            return RECT { left + start, top, left + end, bottom };
        }
    };
    int depth = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    bool palette = (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    if (FillsFirstColourOnly(depth, palette)) {
        RECT part = partRect(from, to);
        ::FillSolidRect(dc, &part, m_pegs[0]);
        return;
    }
    BandList bands;
    MakeShiftedBands(bands, phase, static_cast<int>(length * m_fScale), from, to, palette ? 236 : kNoColourLimit);
    int position = from;
    for (const Band& band : bands) {
        RECT part = partRect(position, position + band.second);
        ::FillSolidRect(dc, &part, band.first);
        position += band.second;
    }
}
