// Entity kind 1: a rectangle of an image resource, drawn scaled to the entity's size, turned,
// with its opacity and tint. The payload holds the rectangle, the tint and the frame shown;
// frames are stacked vertically in the image and may carry a table of delays. UI thread only.
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/ImageRef.h"
#include "platform/base/WinTypes.h"

struct ImageData;

class ImageEntity : public Entity {
public:
    ImageEntity()
        : Entity(vinq::gfx::CONTENT_IMAGE, FreePlainContent)
    {
    }

    // Content set-up: neither changes the entity's own size nor commits.
    void SetImageRect(ImageRef ref, COLORREF tint);
    void SetImage(ImageRef ref, COLORREF tint) { SetImageRect(ref, tint); }
    void SetImageContent(int resourceId, int x, int y, int width, int height, COLORREF tint);
    void SetTint(COLORREF colour);
    COLORREF GetTint() const;

    // Frames. A delay table summing to 0 makes a still frame.
    int GetFrame() const;
    int GetFrameCount() const;
    // Shows frame n (modulo the count) and commits; the frame's delay, 0 without a table.
    int SetFrame(int n);
    // The next frame, wrapping; commits only when the entity is visible and on screen.
    int NextFrame();
    // 100 when the image has no delay table.
    int GetFrameDelay(int n) const;
    int GetTotalDuration() const;
    // The delays of frames first .. end - 1; 0 when end is not below the frame count.
    int GetDurationBetween(int first, int end) const;
    // The frame under time t of the looping sequence; 0 when it is the one shown already.
    int SetFrameByTime(unsigned t);

private:
    vinq::gfx::ImagePayload* Payload() const;
    const ImageData* Image() const;
    // The delay of a frame index already in range.
    int DelayOf(int frame) const;
    void ShowFrame(int frame);
};
