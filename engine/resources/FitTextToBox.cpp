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

POINT FitTextToBox(int boxWidth, int boxHeight, char* text, TextStyle* style, int marginX, int marginY, int fixedSize)
{
    POINT result { 0, 0 };
    bool shortened = false;
    for (;;) {
        int length = static_cast<int>(std::strlen(text));
        if (length == 0)
            return result;
        int padX = marginX, padY = marginY;
        int fitSize = marginX ? (2 * (boxWidth - 2 * padX)) / length : (2 * boxWidth) / (length + 2);
        int heightLimit = marginY ? boxHeight - 2 * padY : static_cast<int>(boxHeight / 1.5);
        fitSize = std::min(fitSize, heightLimit);
        if (!marginX)
            padX = fitSize / 2;
        if (!marginY)
            padY = fitSize / 4;
        int size = (fixedSize ? fixedSize : fitSize) & ~1;
        style->size = style->advance = size;
        int minSize = std::max(12, std::min(boxWidth, boxHeight) / 5);
        if (fixedSize) {
            while (boxWidth - 2 * padX - size * length / 2 < 0) {
                if (length < 3) {
                    text[0] = 0;
                    return result;
                }
                if (length <= 4)
                    text[GbkCharLength(text, 0)] = 0;
                else
                    ShortenWithDots(text);
                shortened = true;
                length = static_cast<int>(std::strlen(text));
            }
        }
        std::string_view view(text, static_cast<size_t>(length));
        int narrow = 0, wide = 0;
        for (int i = 0; i < length;) {
            if (GbkCharLength(view, static_cast<size_t>(i)) == 2) {
                ++wide;
                i += 2;
            } else {
                ++narrow;
                ++i;
            }
        }
        bool hasNarrow = narrow > 0, hasWide = wide > 0;
        if (GbkCharLength(view, 0) == 2)
            --wide;
        else
            --narrow;
        int x = std::max(padX, Div(boxWidth - size * length / 2, narrow + 2 * wide + 2));
        int y = (boxHeight - size) / 2;
        int pitch = (length > 2 || (length > 1 && hasNarrow)) ? Div(boxWidth - 2 * x - size * length / 2, narrow + 2 * wide) : 0;
        x = (boxWidth - pitch * (narrow + 2 * wide) - size * length / 2) / 2;
        style->pitch = pitch;
        style->rowSpace = 0;
        style->leftMargin = x;
        result = POINT { x, y };
        if (!hasNarrow && length % 4 == 0 && !shortened && !fixedSize) {
            int twoLineSize = marginX ? (4 * (boxWidth - 2 * padX)) / length : (2 * boxWidth) / (length / 2 + 2);
            int twoLineLimit = marginY ? (boxHeight - 2 * padY) / 2 : boxHeight / 3;
            twoLineSize = std::min(twoLineSize, twoLineLimit);
            if (!marginX)
                padX = twoLineSize / 2;
            if (!marginY)
                padY = twoLineSize / 2;
            if (twoLineSize >= size) {
                size = twoLineSize & ~1;
                style->size = style->advance = size;
                narrow = narrow == 0 ? 2 * wide - 2 : narrow - 1;
                x = std::max(padX, Div(boxWidth - size * length / 4, narrow / 2 + 2));
                y = std::max(marginY, (boxHeight - 2 * size) / 3);
                pitch = (length < 5 && (hasWide || length < 3)) ? 0 : Div(boxWidth - 2 * x - size * length / 4, narrow / 2);
                style->rowSpace = boxHeight - 2 * y - 2 * size;
                x = (boxWidth - pitch * (narrow / 2) - size * length / 4) / 2;
                style->pitch = pitch;
                style->leftMargin = x;
                result = POINT { x, y };
            }
        }
        if (size < minSize && length > 4 && !fixedSize) {
            ShortenWithDots(text);
            shortened = true;
            continue;
        }
        return result;
    }
}
