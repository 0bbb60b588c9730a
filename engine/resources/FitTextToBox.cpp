#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/resources/TextRenderer.h"
#include "platform/base/Gbk.h"

namespace {

bool IsLead(char c) { return IsGbkLeadByte(static_cast<unsigned char>(c)); }

// Ends the text in "..", keeping whole two-byte characters: the parity of the two-byte
// characters' bytes among the last four tells where the last whole one ends.
void ShortenWithDots(char* text)
{
    int length = static_cast<int>(std::strlen(text));
    int high = 0;
    for (int i = std::max(0, length - 4); i < length; ++i)
        high += IsLead(text[i]);
    int keep = (5 - high) % 2 == 0 ? length - 3 : length - 4;
    keep = std::max(keep, 0);
    text[keep] = '.';
    text[keep + 1] = '.';
    text[keep + 2] = 0;
}

int Div(int a, int b) { return b ? a / b : 0; }

} // namespace

POINT FitTextToBox(int W, int H, char* text, TextStyle* style, int mx, int my, int f)
{
    POINT result { 0, 0 };
    bool shortened = false;
    for (;;) {
        int L = static_cast<int>(std::strlen(text));
        if (L == 0)
            return result;
        int dx = mx, dy = my;
        int s = mx ? (2 * (W - 2 * dx)) / L : (2 * W) / (L + 2);
        int limit = my ? H - 2 * dy : static_cast<int>(H / 1.5);
        s = std::min(s, limit);
        if (!mx)
            dx = s / 2;
        if (!my)
            dy = s / 4;
        int size = (f ? f : s) & ~1;
        style->size = style->advance = size;
        int minSize = std::max(12, std::min(W, H) / 5);
        if (f) {
            while (W - 2 * dx - size * L / 2 < 0) {
                if (L < 3) {
                    text[0] = 0;
                    return result;
                }
                if (L <= 4)
                    text[GbkCharLength(text, 0)] = 0;
                else
                    ShortenWithDots(text);
                shortened = true;
                L = static_cast<int>(std::strlen(text));
            }
        }
        std::string_view view(text, static_cast<size_t>(L));
        int cnt1 = 0, cnt2 = 0;
        for (int i = 0; i < L;) {
            if (GbkCharLength(view, static_cast<size_t>(i)) == 2) {
                ++cnt2;
                i += 2;
            } else {
                ++cnt1;
                ++i;
            }
        }
        bool hasNarrow = cnt1 > 0, hasWide = cnt2 > 0;
        if (GbkCharLength(view, 0) == 2)
            --cnt2;
        else
            --cnt1;
        int x = std::max(dx, Div(W - size * L / 2, cnt1 + 2 * cnt2 + 2));
        int y = (H - size) / 2;
        int pitch = (L > 2 || (L > 1 && hasNarrow)) ? Div(W - 2 * x - size * L / 2, cnt1 + 2 * cnt2) : 0;
        x = (W - pitch * (cnt1 + 2 * cnt2) - size * L / 2) / 2;
        style->pitch = pitch;
        style->rowSpace = 0;
        style->leftMargin = x;
        result = POINT { x, y };
        if (!hasNarrow && L % 4 == 0 && !shortened && !f) {
            int s2 = mx ? (4 * (W - 2 * dx)) / L : (2 * W) / (L / 2 + 2);
            int limit2 = my ? (H - 2 * dy) / 2 : H / 3;
            s2 = std::min(s2, limit2);
            if (!mx)
                dx = s2 / 2;
            if (!my)
                dy = s2 / 2;
            if (s2 >= size) {
                size = s2 & ~1;
                style->size = style->advance = size;
                cnt1 = cnt1 == 0 ? 2 * cnt2 - 2 : cnt1 - 1;
                x = std::max(dx, Div(W - size * L / 4, cnt1 / 2 + 2));
                y = std::max(my, (H - 2 * size) / 3);
                pitch = (L < 5 && (hasWide || L < 3)) ? 0 : Div(W - 2 * x - size * L / 4, cnt1 / 2);
                style->rowSpace = H - 2 * y - 2 * size;
                x = (W - pitch * (cnt1 / 2) - size * L / 4) / 2;
                style->pitch = pitch;
                style->leftMargin = x;
                result = POINT { x, y };
            }
        }
        if (size < minSize && L > 4 && !f) {
            ShortenWithDots(text);
            shortened = true;
            continue;
        }
        return result;
    }
}
