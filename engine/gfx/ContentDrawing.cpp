#include "engine/gfx/ContentDrawing.h"

#include <cstdint>

using namespace vinq::gfx;

namespace {

// The integer part of v, cut to what an int holds.
int TruncToInt(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(v);
}

// The picture anim shows becomes frame f of seq.
void ShowFrame(Animation* anim, const AnimationSequence& seq, const AnimationFrame& f)
{
    anim->imageId = f.imageId;
    anim->srcX = f.srcX;
    anim->srcY = f.srcY;
    anim->srcW = seq.frameWidth;
    anim->srcH = seq.frameHeight;
}

} // namespace

void AnimateFrameSequence(Animation* anim, unsigned now)
{
    if (!anim)
        return;
    if (anim->startTime == 0)
        anim->startTime = now;
    if (!(anim->flags & ANIM_RUNNING)) {
        anim->startTime = now - static_cast<uint32_t>(anim->elapsed);
        return;
    }
    if (anim->speed == 0.0)
        return;
    int t = TruncToInt(static_cast<uint32_t>(now - anim->startTime) * anim->speed);
    const AnimationSequence* seq = anim->sequence;
    // A sequence of no length is a still frame: it is never caught up with. A time that lands
    // exactly on a sequence's end starts the next round, also after the first.
    while (seq && seq->totalDuration > 0 && t >= seq->totalDuration) {
        anim->startTime += static_cast<uint32_t>(TruncToInt(seq->totalDuration / anim->speed));
        t -= seq->totalDuration;
        anim->frameIndex = 0;
        anim->elapsed = 0;
        if (anim->repeatsLeft > 0) {
            --anim->repeatsLeft;
        } else if (seq->next) {
            seq = anim->sequence = seq->next;
        } else if (!(anim->flags & ANIM_LOOP_LAST)) {
            anim->active = 0;
            anim->flags &= ~uint32_t(ANIM_RUNNING);
            if (anim->flags & ANIM_REWIND) {
                anim->frameIndex = 0;
                anim->elapsed = 0;
                anim->startTime = 0;
            }
            return;
        }
    }
    if (!seq) {
        anim->active = 0;
        return;
    }
    if (seq->totalDuration <= 0) {
        if (seq->frames && anim->frameIndex >= 0 && anim->frameIndex < seq->frameCount) {
            ShowFrame(anim, *seq, seq->frames[anim->frameIndex]);
        }
        return;
    }
    while (seq->frames && anim->frameIndex >= 0 && anim->frameIndex < seq->frameCount) {
        const AnimationFrame& f = seq->frames[anim->frameIndex];
        if (anim->elapsed + f.duration > t) {
            ShowFrame(anim, *seq, f);
            return;
        }
        anim->elapsed += f.duration;
        ++anim->frameIndex;
    }
    anim->active = 0;
}

void BlitPixelList(Canvas* dst, const int origin[2], RECT area, const PixelList* list, double alpha)
{
    if (!dst || !dst->pixels || !list)
        return;
    uint32_t t = static_cast<uint8_t>(TruncToInt(alpha * 255));
    RECT drawable = DrawableArea(*dst);
    for (const PixelNode* n = list->first; n; n = n->next) {
        if (n->x < area.left || n->x >= area.right || n->y < area.top || n->y >= area.bottom)
            continue;
        long long cx = 1LL * n->x - origin[0], cy = 1LL * n->y - origin[1];
        if (cx < drawable.left || cy < drawable.top || cx >= drawable.right || cy >= drawable.bottom)
            continue;
        uint8_t* d = reinterpret_cast<uint8_t*>(dst->pixels + cx + cy * dst->width);
        const uint8_t c[3] = { n->blue, n->green, n->red };
        uint32_t w = n->alpha;
        if (t != 255)
            w = (t * n->alpha) >> 8;
        if (t == 255 && n->alpha == 255) {
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        } else {
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<uint8_t>((c[i] * w + d[i] * (255 - w)) >> 8);
        }
        d[3] = 255;
    }
}
