#include "engine/core/ImageEntity.h"

#include <algorithm>
#include <cstdint>

#include "engine/resources/ImageData.h"
#include "engine/resources/ResourceManager.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int kDelayWithoutTable = 100;

} // namespace

ImagePayload* ImageEntity::Payload() const
{
    const DrawContent* content = GetContent();
    return content ? static_cast<ImagePayload*>(content->payload) : nullptr;
}

const ImageData* ImageEntity::Image() const
{
    const ImagePayload* payload = Payload();
    return payload ? payload->image : nullptr;
}

void ImageEntity::SetImageRect(ImageRef ref, COLORREF tint)
{
    SetImageContent(ref.resourceId, ref.x, ref.y, ref.width, ref.height, tint);
}

void ImageEntity::SetImageContent(int resourceId, int x, int y, int width, int height, COLORREF tint)
{
    DrawContent* content = EnsureContent();
    ImagePayload* payload = static_cast<ImagePayload*>(content->payload);
    if (!payload) {
        payload = NewPayload<ImagePayload>();
        content->payload = payload;
    }
    const ImageData* image = resourceId ? static_cast<const ImageData*>(ResourceManager::Instance()->GetData(resourceId)) : nullptr;
    *payload = ImagePayload { resourceId, x, y, width, height, tint, 0, image };
    content->kind = CONTENT_IMAGE;
    content->sourceImageId = resourceId;
    content->payloadSize = sizeof(ImagePayload);
    content->width = width;
    content->height = height;
    content->lastWord = static_cast<int32_t>(tint);
    SetContentPresent(true);
}

void ImageEntity::SetTint(COLORREF colour)
{
    if (ImagePayload* payload = Payload())
        payload->tint = colour;
}

COLORREF ImageEntity::GetTint() const
{
    const ImagePayload* payload = Payload();
    return payload ? payload->tint : 0;
}

int ImageEntity::GetFrame() const
{
    const ImagePayload* payload = Payload();
    return payload ? payload->frame : 0;
}

int ImageEntity::GetFrameCount() const
{
    const ImageData* image = Image();
    return image ? image->frameCount : 0;
}

int ImageEntity::DelayOf(int frame) const
{
    const ImageData* image = Image();
    return image && image->delays ? image->delays[frame] : 0;
}

void ImageEntity::ShowFrame(int frame)
{
    ImagePayload* payload = Payload();
    payload->frame = static_cast<uint16_t>(frame);
    payload->srcX = 0;
    payload->srcY = frame * Image()->height;
}

int ImageEntity::SetFrame(int n)
{
    if (!Payload() || GetFrameCount() == 0)
        return 0;
    int frame = static_cast<uint16_t>(n) % GetFrameCount();
    ShowFrame(frame);
    Commit();
    return DelayOf(frame);
}

int ImageEntity::NextFrame()
{
    if (!Payload() || GetFrameCount() == 0)
        return 0;
    int frame = (GetFrame() + 1) % GetFrameCount();
    ShowFrame(frame);
    if (IsOnScreen() && IsVisible())
        Commit();
    return DelayOf(frame);
}

int ImageEntity::GetFrameDelay(int n) const
{
    int count = GetFrameCount();
    if (count == 0)
        return 0;
    if (!Image()->delays)
        return kDelayWithoutTable;
    return DelayOf(((n % count) + count) % count);
}

int ImageEntity::GetTotalDuration() const
{
    int count = GetFrameCount();
    if (count <= 1)
        return 0;
    long long total = static_cast<long long>(GetDurationBetween(0, count - 1)) + DelayOf(count - 1);
    return static_cast<int>(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
}

int ImageEntity::GetDurationBetween(int first, int end) const
{
    int count = GetFrameCount();
    if (count <= 1 || first < 0 || end >= count)
        return 0;
    // Delays come from image files: a sum past the int range is held at its end.
    long long sum = 0;
    for (int frame = first; frame < end; ++frame)
        sum += DelayOf(frame);
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

// Delays that sum to 0 (or less) have no time to divide: the frame stays as it is.
int ImageEntity::SetFrameByTime(unsigned t)
{
    int total = GetTotalDuration();
    if (t == 0 || GetFrameCount() <= 1 || total <= 0)
        return 0;
    unsigned at = t % static_cast<unsigned>(total);
    long long running = 0;
    for (int frame = 0; frame < GetFrameCount(); ++frame) {
        running += DelayOf(frame);
        if (running > at)
            return frame == GetFrame() ? 0 : SetFrame(frame);
    }
    return 0;
}
