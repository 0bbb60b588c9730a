#include "engine/core/CanvasEntity.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/BlitGeometry.h"
#include "engine/gfx/Blitters.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "platform/base/Gbk.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr const char* kDefaultFace = "宋体";
constexpr int kDefaultWeight = 400;

uint32_t OwnedBytes(size_t pixels) { return static_cast<uint32_t>(std::min<size_t>(pixels * 4, UINT32_MAX)); }

} // namespace

void FreeCanvasBuffer(void* payload, int sizeWord)
{
    CanvasBuffer* buffer = static_cast<CanvasBuffer*>(payload);
    if (!buffer)
        return;
    if (buffer->byteSize)
        delete[] buffer->pixels;
    if (sizeWord)
        FreePayload(buffer);
}

CanvasBuffer* CanvasEntity::Buffer() const
{
    const DrawContent* content = GetContent();
    return content ? static_cast<CanvasBuffer*>(content->payload) : nullptr;
}

const CanvasBuffer* CanvasEntity::GetBuffer() const { return Buffer(); }

TextStyle* CanvasEntity::GetTextStyle()
{
    CanvasBuffer* buffer = Buffer();
    return buffer ? &buffer->textStyle : nullptr;
}

uint32_t CanvasEntity::PixelOf(COLORREF c) const
{
    uint32_t alpha = c == Buffer()->colourKey ? 0 : 0xFFu;
    return (alpha << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

void CanvasEntity::Create(int width, int height, COLORREF backColour)
{
    if (width <= 0 || height <= 0)
        return;
    FreeContent();
    size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    CanvasBuffer* buffer = NewPayload<CanvasBuffer>();
    buffer->width = width;
    buffer->height = height;
    buffer->pixels = new uint32_t[pixels];
    buffer->byteSize = OwnedBytes(pixels);
    buffer->backColour = backColour;
    buffer->colourKey = NO_TINT;
    buffer->tint = NO_TINT;
    TextStyle& style = buffer->textStyle;
    GbkCopyField(style.face, sizeof style.face, kDefaultFace);
    style.colour = 0;
    style.size = style.advance = height / 2;
    style.weight = kDefaultWeight;
    style.wrap = 1;
    DrawContent* content = EnsureContent();
    content->kind = CONTENT_BUFFER;
    content->payloadSize = sizeof(CanvasBuffer);
    content->width = width;
    content->height = height;
    content->payload = buffer;
    SetSize(width, height);
    Clear();
    SetContentPresent(true);
}

void CanvasEntity::Clear()
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer)
        return;
    size_t n = static_cast<size_t>(buffer->width) * buffer->height;
    if (buffer->backColour == buffer->colourKey)
        std::memset(buffer->pixels, 0, n * 4);
    else
        std::fill(buffer->pixels, buffer->pixels + n, PixelOf(buffer->backColour));
}

void CanvasEntity::SetBackColor(COLORREF colour)
{
    if (CanvasBuffer* buffer = Buffer()) {
        buffer->backColour = colour;
        Clear();
    }
}

void CanvasEntity::SetTint(COLORREF colour)
{
    if (CanvasBuffer* buffer = Buffer())
        buffer->tint = colour;
}

void CanvasEntity::SetPixel(int x, int y, COLORREF colour)
{
    CanvasBuffer* buffer = Buffer();
    if (buffer && x >= 0 && x < buffer->width && y >= 0 && y < buffer->height)
        buffer->pixels[static_cast<size_t>(y) * buffer->width + x] = PixelOf(colour);
}

void CanvasEntity::DrawBorder(COLORREF colour)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer)
        return;
    for (int x = 0; x < buffer->width; ++x)
        SetPixel(x, 0, colour);
    for (int y = 0; y < buffer->height; ++y)
        SetPixel(0, y, colour);
    for (int y = 0; y < buffer->height; ++y)
        SetPixel(buffer->width - 1, y, colour);
    for (int x = 0; x < buffer->width; ++x)
        SetPixel(x, buffer->height - 1, colour);
}

void CanvasEntity::KnockOutKey()
{
    CanvasBuffer* buffer = Buffer();
    if (!IsContentPresent() || !buffer)
        return;
    uint32_t key = PixelOf(buffer->colourKey) & 0x00FFFFFFu;
    size_t n = static_cast<size_t>(buffer->width) * buffer->height;
    for (size_t i = 0; i < n; ++i)
        if ((buffer->pixels[i] & 0x00FFFFFFu) == key)
            buffer->pixels[i] &= 0x00FFFFFFu;
    Commit();
}

void CanvasEntity::Resize(int width, int height)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer || width <= 0 || height <= 0 || (width == buffer->width && height == buffer->height))
        return;
    std::unique_ptr<uint32_t[]> scaled = ScaleImage32(buffer->pixels, buffer->width, buffer->height, 0, 0,
        buffer->width, buffer->height, width, height);
    if (buffer->byteSize)
        delete[] buffer->pixels;
    buffer->pixels = scaled.release();
    buffer->width = width;
    buffer->height = height;
    buffer->byteSize = OwnedBytes(static_cast<size_t>(width) * static_cast<size_t>(height));
    DrawContent* content = EnsureContent();
    content->width = width;
    content->height = height;
}

void CanvasEntity::AttachTextRenderer(TextRenderer* renderer, int copyStyle)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer)
        return;
    buffer->textRenderer = renderer;
    if (copyStyle && renderer)
        renderer->GetStyle(&buffer->textStyle);
}

void CanvasEntity::SetTextColor(COLORREF colour)
{
    if (CanvasBuffer* buffer = Buffer())
        buffer->textStyle.colour = colour;
}

void CanvasEntity::SetFont(int size, int weight, const char* face)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer)
        return;
    buffer->textStyle.size = size;
    buffer->textStyle.weight = weight;
    if (face)
        GbkCopyField(buffer->textStyle.face, sizeof buffer->textStyle.face, face);
}

void CanvasEntity::SetSpacing(int pitch, int rowSpace)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer)
        return;
    if (pitch >= 0)
        buffer->textStyle.pitch = pitch;
    if (rowSpace >= 0)
        buffer->textStyle.rowSpace = rowSpace;
}

template <typename F>
void CanvasEntity::WithTextRenderer(F f)
{
    CanvasBuffer* buffer = Buffer();
    if (TextRenderer* attached = buffer->textRenderer) {
        TextStyle saved;
        attached->GetStyle(&saved);
        attached->SetStyle(buffer->textStyle);
        f(attached);
        attached->SetStyle(saved);
        return;
    }
    TextRenderer temporary;
    temporary.Init();
    temporary.SetStyle(buffer->textStyle);
    f(&temporary);
    temporary.Free();
}

void CanvasEntity::DrawText(POINT at, const char* text)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer || !text)
        return;
    WithTextRenderer([&](TextRenderer* renderer) {
        renderer->DrawText(buffer->pixels, buffer->width, buffer->height, at.x, at.y, text);
    });
    KnockOutKey();
}

void CanvasEntity::FitBufferToText(const char* text)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer || !text)
        return;
    int width = 0, height = 0;
    WithTextRenderer([&](TextRenderer* renderer) { renderer->MeasureText(0, 0, text, &width, &height); });
    ResizeTo(width, height);
    KnockOutKey();
}

void CanvasEntity::DrawImage(int x, int y, ImageRef ref, int width, int height, double angle, double opacity,
    COLORREF tint)
{
    DrawImageEx(ref, 0, x, y, width, height, angle, opacity, tint);
}

void CanvasEntity::DrawImageEx(ImageRef ref, uint32_t drawFlags, int x, int y, int width, int height, double angle,
    double opacity, COLORREF tint)
{
    CanvasBuffer* buffer = Buffer();
    if (!buffer || ref.resourceId == 0)
        return;
    const ImageData* image = static_cast<const ImageData*>(ResourceManager::Instance()->GetData(ref.resourceId));
    if (!image)
        return;
    if (width == 0)
        width = buffer->width;
    if (height == 0)
        height = buffer->height;
    DrawState state;
    state.angle = angle;
    state.x = state.screenX = x + (width + 1) / 2;
    state.y = state.screenY = y + (height + 1) / 2;
    state.width = width;
    state.height = height;
    state.radius = BoundingRadius(width, height);
    state.flags = drawFlags;
    RECT area { x, y, x + width, y + height };
    if (angle != 0.0)
        area = RECT { state.x - state.radius, state.y - state.radius, state.x + state.radius, state.y + state.radius };
    if (area.right < 0 || area.left >= buffer->width || area.top >= buffer->height || area.bottom < 0)
        return;
    Canvas target { buffer->pixels, buffer->width, buffer->height, 4 };
    BlitImage(&target, &state, *image, ref.x, ref.y, ref.width, ref.height, opacity, tint);
    KnockOutKey();
}
