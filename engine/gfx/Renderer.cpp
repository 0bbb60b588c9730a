#include "engine/gfx/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/BlitGeometry.h"
#include "engine/gfx/Blitters.h"
#include "engine/gfx/ContentDrawing.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Rect.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

constexpr int kAccepted = 999999;

} // namespace

Renderer::Renderer(ResourceManager* resources)
    : m_resources(resources)
{
    SetDrawPreset(1);
}

Renderer::~Renderer() { FreeBuffers(); }

void Renderer::SetViewSize(int width, int height)
{
    m_view.width = width;
    m_view.height = height;
    m_view.halfWidth = width / 2;
    m_view.halfHeight = height / 2;
    ClampCamera();
    HandViewToLayers();
    AllocateBuffers();
}

void Renderer::HandViewToLayers()
{
    for (int i = 0; i < 3; ++i)
        m_layers[i].SetView(m_view);
    ViewRect fixed = m_view;
    fixed.worldWidth = m_view.width;
    fixed.worldHeight = m_view.height;
    fixed.cameraX = m_view.halfWidth;
    fixed.cameraY = m_view.halfHeight;
    for (int i = 3; i < RENDER_LAYER_COUNT; ++i) {
        m_layers[i].SetView(fixed);
        m_layers[i].SetBounds(0, 0, m_view.width, m_view.height);
    }
}

void Renderer::AllocateBuffers()
{
    size_t n = static_cast<size_t>(std::max(m_view.width, 0)) * static_cast<size_t>(std::max(m_view.height, 0));
    m_canvasPixels.assign(n, 0);
    m_canvas = Canvas { m_canvasPixels.data(), m_view.width, m_view.height, 4 };
    m_backgroundPixels.assign(n, 0);
    m_backgroundBuffer = Canvas { m_backgroundPixels.data(), m_view.width, m_view.height, 4 };
    m_prepared.valid = false;
    CoverWholeCanvas();
    if (m_bytesPerPixel == 2)
        m_shadow16.assign(n, 0);
    else if (m_bytesPerPixel == 3)
        m_shadow24.assign(n * 3, 0);
}

void Renderer::SetWorldSize(int width, int height)
{
    m_view.worldWidth = width;
    m_view.worldHeight = height;
    ClampCamera();
    for (int i = 0; i < 3; ++i)
        m_layers[i].SetBounds(0, 0, width, height);
}

void Renderer::ClampCamera()
{
    if (m_view.worldWidth < m_view.cameraX + m_view.halfWidth)
        m_view.cameraX = m_view.worldWidth - m_view.halfWidth;
    if (m_view.cameraX - m_view.halfWidth < 0)
        m_view.cameraX = m_view.halfWidth;
    if (m_view.worldHeight < m_view.cameraY + m_view.halfHeight)
        m_view.cameraY = m_view.worldHeight - m_view.halfHeight;
    if (m_view.cameraY - m_view.halfHeight < 0)
        m_view.cameraY = m_view.halfHeight;
}

// The prepared background does not depend on the camera: nothing to redraw for it.
void Renderer::SetCamera(int x, int y, int)
{
    m_view.cameraX = x;
    m_view.cameraY = y;
    ClampCamera();
    for (int i = 0; i < 3; ++i)
        m_layers[i].SetCamera(m_view);
}

void Renderer::MoveCamera(int dx, int dy)
{
    m_view.cameraX += dx;
    m_view.cameraY += dy;
    ClampCamera();
    for (int i = 0; i < 3; ++i)
        m_layers[i].SetCamera(m_view);
}

void Renderer::ScreenToWorld(int* out, int layer, int x, int y) const
{
    if (!ValidLayer(layer)) {
        out[0] = x;
        out[1] = y;
        return;
    }
    m_layers[layer].ScreenToWorld(out, x, y);
}

void Renderer::WorldToScreen(int* out, int layer, int x, int y) const
{
    if (!ValidLayer(layer)) {
        out[0] = x;
        out[1] = y;
        return;
    }
    m_layers[layer].WorldToScreen(out, x, y);
}

int Renderer::SetDrawPreset(unsigned preset)
{
    static const struct {
        unsigned preset;
        int values[3];
    } presets[] = { { 0, { 0, 256, 2 } }, { 1, { 2, 512, 2 } }, { 2, { 2, 256, 2 } }, { 4, { 2, 256, 4 } },
        { 8, { 2, 256, 8 } }, { 4096, { 1, 256, 8 } } };
    for (const auto& p : presets)
        if (p.preset == preset)
            std::copy(p.values, p.values + 3, m_preset);
    return 0;
}

int Renderer::SetBackgroundMode(int mode)
{
    m_backgroundMode = mode;
    return kAccepted;
}

int Renderer::SetBackgroundImage(int imageId, int srcX, int srcY, int width, int height, int)
{
    const ImageData* image = FindImage(imageId);
    if (!image)
        return 0;
    width = std::min(width, image->width - srcX);
    height = std::min(height, image->height - srcY);
    if (width < 0 || height < 0)
        return 0;
    m_view.cameraX = m_view.halfWidth;
    m_view.cameraY = m_view.halfHeight;
    m_view.worldWidth = m_view.width;
    m_view.worldHeight = m_view.height;
    m_backgroundMode = BACKGROUND_IMAGE;
    m_backgroundCount = 1;
    m_backgrounds[0] = BackgroundImage { imageId, srcX, srcY, width, height, 0 };
    m_prepared.valid = false;
    Invalidate(0, 0, m_view.width, m_view.height);
    return kAccepted;
}

int Renderer::SetDualBackground(const BackgroundImage* first, const BackgroundImage* second, int width, int height)
{
    m_backgrounds[0] = *first;
    m_backgrounds[1] = *second;
    m_backgroundSize[0] = width;
    m_backgroundSize[1] = height;
    m_backgroundMode = BACKGROUND_DUAL;
    m_backgroundCount = 2;
    m_prepared.valid = false;
    Invalidate(0, 0, m_view.width, m_view.height);
    return kAccepted;
}

int Renderer::AddElement(int layer, uint32_t owner, DrawState* state, double alpha, int visible, DrawContent* content)
{
    if (!ValidLayer(layer) || !state)
        return 0;
    return m_layers[layer].AddElement(owner, state, alpha, visible, content);
}

void Renderer::UpdateElementState(int layer, int id, int visible, int topZ, double alpha, DrawState* state)
{
    if (ValidLayer(layer))
        m_layers[layer].UpdateElementState(id, topZ, visible, alpha, state);
}

void Renderer::UpdateElement(int layer, int id, int visible, int topZ, double alpha)
{
    if (ValidLayer(layer))
        m_layers[layer].UpdateElement(id, topZ, visible, alpha);
}

void Renderer::RemoveElement(int layer, int id)
{
    if (ValidLayer(layer))
        m_layers[layer].RemoveElement(id);
}

int Renderer::SetElementHitTestable(int layer, int id, int on)
{
    return ValidLayer(layer) ? m_layers[layer].SetHitTestable(id, on) : 0;
}

int Renderer::GetMaxZ(unsigned layer, int all) const
{
    if (layer >= RENDER_LAYER_COUNT)
        return 100000;
    return m_layers[layer].GetMaxZ(all);
}

uint32_t Renderer::FindElementOwner(int layer, int id) { return ValidLayer(layer) ? m_layers[layer].FindOwner(id) : 0; }

uint32_t Renderer::HitTest(int x, int y)
{
    for (int i = RENDER_LAYER_COUNT - 1; i >= 1; --i)
        if (uint32_t owner = m_layers[i].HitTest(x, y))
            return owner;
    return 0;
}

void Renderer::Invalidate(int left, int top, int right, int bottom)
{
    DrawState record;
    record.width = right - left;
    record.height = bottom - top;
    record.x = record.screenX = left + (record.width + 1) / 2;
    record.y = record.screenY = top + (record.height + 1) / 2;
    record.radius = BoundingRadius(record.width, record.height);
    m_layers[0].RecordDirty(record);
    m_changed = 1;
}

bool Renderer::AnyDirty() const
{
    for (const RenderLayer& layer : m_layers)
        if (layer.HasDirtyRecords())
            return true;
    return false;
}

void Renderer::BuildRectList()
{
    m_rects.clear();
    if (m_fullFrame) {
        m_rects.push_back(RECT { 0, 0, m_view.width, m_view.height });
        // Consumed here too, so that unchanged frames are still skipped.
        for (RenderLayer& layer : m_layers)
            layer.ClearDirtyRecords();
        return;
    }
    for (RenderLayer& layer : m_layers)
        layer.MergeDirtyRects(m_rects);
}

void Renderer::DrawLayers()
{
    // In full-frame mode the areas are the whole canvas: what is covered afterwards is only
    // what this frame draws.
    if (m_fullFrame)
        m_covered.clear();
    for (int i = 1; i < RENDER_LAYER_COUNT; ++i) {
        RenderLayer& layer = m_layers[i];
        if (m_fullFrame)
            layer.BuildFullDrawList();
        else
            layer.BuildDrawList(m_rects);
        for (const LayerEntry& entry : layer.DrawList()) {
            StepContentAt(entry.content);
            RECT box = ContentBox(entry, entry.content);
            for (const RECT& area : m_drawAreas) {
                RECT touched;
                if (!IntersectRect(&touched, &box, &area))
                    continue;
                m_canvas.clip = area;
                DrawContentAt(entry, entry.content);
                AddCovered(touched);
            }
        }
        layer.ClearDrawList();
    }
    m_canvas.clip = Canvas {}.clip;
    // A long list costs more to walk than the canvas is worth restoring: cover it all.
    if (m_covered.size() > 512)
        CoverWholeCanvas();
}

namespace {

bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Two rectangles on the same rows that meet or overlap, or on the same columns.
bool Joinable(const RECT& a, const RECT& b)
{
    if (a.top == b.top && a.bottom == b.bottom)
        return a.left <= b.right && b.left <= a.right;
    if (a.left == b.left && a.right == b.right)
        return a.top <= b.bottom && b.top <= a.bottom;
    return false;
}

} // namespace

void Renderer::AddCovered(const RECT& r)
{
    for (RECT& c : m_covered) {
        if (Contains(c, r))
            return;
        // A row of overlapping cards is one rectangle: their common pixels are restored once.
        if (Joinable(c, r)) {
            c = RECT { std::min(c.left, r.left), std::min(c.top, r.top), std::max(c.right, r.right), std::max(c.bottom, r.bottom) };
            return;
        }
    }
    std::erase_if(m_covered, [&](const RECT& c) { return Contains(r, c); });
    m_covered.push_back(r);
}

void Renderer::CoverWholeCanvas()
{
    m_covered.assign(1, RECT { 0, 0, m_canvas.width, m_canvas.height });
}

RECT Renderer::ContentBox(const LayerEntry& entry, const DrawContent* content)
{
    if (!content || !content->payload || !entry.live)
        return RECT { 0, 0, 0, 0 };
    switch (content->kind) {
    case CONTENT_IMAGE:
    case CONTENT_ANIMATION:
    case CONTENT_BUFFER: {
        // The blitters draw an unrotated element in its rectangle and a rotated one in the
        // square of its radius; either is inside the union of the two.
        const DrawState& s = *entry.live;
        if (s.width <= 0 || s.height <= 0)
            return RECT { 0, 0, 0, 0 };
        LONG left = s.screenX - (s.width + 1) / 2, top = s.screenY - (s.height + 1) / 2;
        RECT box { left, top, left + s.width, top + s.height };
        if (s.angle != 0.0) {
            int fitted = BoundingRadius(s.width, s.height);
            int radius = s.radius > 0 ? s.radius : fitted;
            int span = 2 * std::max(radius, fitted);
            RECT square { s.screenX - radius, s.screenY - radius, s.screenX - radius + span, s.screenY - radius + span };
            RECT both = box;
            UnionRect(&box, &both, &square);
        }
        return box;
    }
    case CONTENT_CLONE: {
        const CloneRef* clone = static_cast<const CloneRef*>(content->payload);
        if (!ValidLayer(clone->layer))
            return RECT { 0, 0, 0, 0 };
        const LayerEntry* source = m_layers[clone->layer].FindEntry(clone->elementId);
        if (source && source->content && source->content->kind != CONTENT_CLONE)
            return ContentBox(entry, source->content);
        return RECT { 0, 0, 0, 0 };
    }
    default:
        // Pixel lists and particles may land anywhere.
        return RECT { 0, 0, m_canvas.width, m_canvas.height };
    }
}

namespace {

// Appends r less the part that lies in cut: up to four bands.
void AppendDifference(const RECT& r, const RECT& cut, RectList& out)
{
    RECT common;
    if (!IntersectRect(&common, &r, &cut)) {
        out.push_back(r);
        return;
    }
    if (r.top < common.top)
        out.push_back(RECT { r.left, r.top, r.right, common.top });
    if (common.bottom < r.bottom)
        out.push_back(RECT { r.left, common.bottom, r.right, r.bottom });
    if (r.left < common.left)
        out.push_back(RECT { r.left, common.top, common.left, common.bottom });
    if (common.right < r.right)
        out.push_back(RECT { common.right, common.top, r.right, common.bottom });
}

} // namespace

void Renderer::FindDrawAreas(bool whole)
{
    m_drawAreas.clear();
    RECT canvas { 0, 0, m_canvas.width, m_canvas.height };
    if (whole) {
        if (!IsRectEmpty(&canvas))
            m_drawAreas.push_back(canvas);
        return;
    }
    RectList pieces, rest;
    for (const RECT& rect : m_rects) {
        // A rectangle turned inside out is presented as its mirror (BitBlt of a negative
        // size): that is the area it redraws.
        RECT shown = rect;
        if (rect.right < rect.left)
            shown.left = rect.right + 1, shown.right = rect.left + 1;
        if (rect.bottom < rect.top)
            shown.top = rect.bottom + 1, shown.bottom = rect.top + 1;
        RECT r;
        if (!IntersectRect(&r, &shown, &canvas))
            continue;
        pieces.assign(1, r);
        for (const RECT& taken : m_drawAreas) {
            rest.clear();
            for (const RECT& piece : pieces)
                AppendDifference(piece, taken, rest);
            pieces.swap(rest);
        }
        m_drawAreas.insert(m_drawAreas.end(), pieces.begin(), pieces.end());
    }
}

int Renderer::ComposeCanvas(unsigned now)
{
    m_now = now;
    if (!AnyDirty())
        return -1;
    BuildRectList();
    FindDrawAreas(m_fullFrame);
    RestoreBackground();
    DrawLayers();
    m_changed = 1;
    return 0;
}

bool Renderer::PreparedBackground::operator==(const PreparedBackground& other) const
{
    auto same = [](const ImageData& a, const ImageData& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.byteSize == b.byteSize
            && a.transparent == b.transparent && a.frameCount == b.frameCount && a.flags == b.flags
            && a.palette == b.palette;
    };
    auto sameRecord = [](const BackgroundImage& a, const BackgroundImage& b) {
        return a.imageId == b.imageId && a.srcX == b.srcX && a.srcY == b.srcY && a.width == b.width
            && a.height == b.height;
    };
    if (valid != other.valid || mode != other.mode || count != other.count || width != other.width
        || height != other.height || size[0] != other.size[0] || size[1] != other.size[1])
        return false;
    for (int i = 0; i < count; ++i)
        if (!sameRecord(records[i], other.records[i]) || images[i] != other.images[i]
            || (images[i] && !same(copies[i], other.copies[i])))
            return false;
    return true;
}

bool Renderer::PrepareBackground(uint32_t* solid)
{
    // Background images are looked up by id at every frame: an image may have been unloaded
    // or replaced since it was set.
    PreparedBackground wanted;
    wanted.valid = true;
    wanted.mode = m_backgroundMode;
    wanted.width = m_backgroundBuffer.width;
    wanted.height = m_backgroundBuffer.height;
    if (m_backgroundMode == BACKGROUND_COLOUR) {
        *solid = 0xFF000000u | (uint32_t(GetRValue(m_backgroundColour)) << 16)
            | (uint32_t(GetGValue(m_backgroundColour)) << 8) | GetBValue(m_backgroundColour);
        return false;
    }
    bool image = m_backgroundMode == BACKGROUND_IMAGE && m_backgroundCount >= 1 && FindImage(m_backgrounds[0].imageId);
    bool dual = m_backgroundMode == BACKGROUND_DUAL && m_backgroundCount >= 2 && FindImage(m_backgrounds[0].imageId);
    if (!image && !dual) {
        *solid = 0;
        return false;
    }
    wanted.count = dual ? 2 : 1;
    if (dual) {
        wanted.size[0] = m_backgroundSize[0];
        wanted.size[1] = m_backgroundSize[1];
    }
    for (int i = 0; i < wanted.count; ++i) {
        wanted.records[i] = m_backgrounds[i];
        wanted.images[i] = FindImage(m_backgrounds[i].imageId);
        if (wanted.images[i])
            wanted.copies[i] = *wanted.images[i];
    }
    if (wanted == m_prepared)
        return true;
    ++m_preparedGeneration;
    // Drawn over an empty buffer, so that what an image leaves uncovered is the same every time.
    std::fill(m_backgroundPixels.begin(), m_backgroundPixels.end(), 0u);
    DrawBackgroundRecord(&m_backgroundBuffer, m_backgrounds[0], m_view.width, m_view.height);
    if (dual)
        DrawBackgroundRecord(&m_backgroundBuffer, m_backgrounds[1], m_backgroundSize[0], m_backgroundSize[1]);
    m_prepared = wanted;
    return true;
}

void Renderer::RestoreBackground()
{
    uint32_t solid = 0;
    bool prepared = PrepareBackground(&solid) && m_backgroundBuffer.width == m_canvas.width
        && m_backgroundBuffer.height == m_canvas.height;
    ShownBackground now { prepared, prepared ? 0u : solid, prepared ? m_preparedGeneration : 0u, true };
    if (!(now == m_shown))
        CoverWholeCanvas();
    m_shown = now;
    for (const RECT& area : m_drawAreas)
        for (const RECT& covered : m_covered) {
            RECT r;
            if (!IntersectRect(&r, &area, &covered))
                continue;
            size_t width = static_cast<size_t>(r.right - r.left);
            for (LONG y = r.top; y < r.bottom; ++y) {
                size_t at = static_cast<size_t>(y) * m_canvas.width + r.left;
                if (prepared)
                    std::copy_n(m_backgroundPixels.data() + at, width, m_canvas.pixels + at);
                else
                    std::fill_n(m_canvas.pixels + at, width, solid);
            }
        }
}

void Renderer::DrawBackgroundRecord(Canvas* target, const BackgroundImage& record, int width, int height)
{
    const ImageData* image = FindImage(record.imageId);
    if (!image)
        return;
    DrawState s;
    s.screenX = s.x = m_view.halfWidth;
    s.screenY = s.y = m_view.halfHeight;
    s.width = width;
    s.height = height;
    BlitImage(target, &s, *image, record.srcX, record.srcY, record.width, record.height, 1.0, NO_TINT);
}

// Background images and contents are looked up by id at every draw: an image may have been
// unloaded since it was set.
const ImageData* Renderer::FindImage(int id)
{
    if (!m_resources || id == 0)
        return nullptr;
    return static_cast<const ImageData*>(m_resources->GetData(id));
}

void Renderer::DrawElement(const LayerEntry& entry)
{
    StepContentAt(entry.content);
    DrawContentAt(entry, entry.content);
    CoverWholeCanvas();
}

void Renderer::StepContentAt(const DrawContent* content)
{
    if (!content || !content->payload)
        return;
    if (content->kind == CONTENT_ANIMATION) {
        Animation* anim = static_cast<Animation*>(content->payload);
        if (anim->flags & ANIM_ON_DRAW)
            AnimateFrameSequence(anim, m_now);
    } else if (content->kind == CONTENT_CLONE) {
        const CloneRef* clone = static_cast<const CloneRef*>(content->payload);
        if (!ValidLayer(clone->layer))
            return;
        const LayerEntry* source = m_layers[clone->layer].FindEntry(clone->elementId);
        if (source && source->content && source->content->kind != CONTENT_CLONE)
            StepContentAt(source->content);
    }
}

void Renderer::DrawContentAt(const LayerEntry& entry, const DrawContent* content)
{
    if (!content || !content->payload)
        return;
    switch (content->kind) {
    case CONTENT_IMAGE: {
        const ImagePayload* ref = static_cast<const ImagePayload*>(content->payload);
        if (const ImageData* image = FindImage(ref->id))
            BlitImage(&m_canvas, entry.live, *image, ref->srcX, ref->srcY, ref->width, ref->height, entry.alpha,
                ref->tint);
        break;
    }
    case CONTENT_ANIMATION:
        DrawAnimation(entry, content);
        break;
    case CONTENT_PIXEL_LIST:
        DrawPixelList(entry, content);
        break;
    case CONTENT_CLONE: {
        const CloneRef* clone = static_cast<const CloneRef*>(content->payload);
        if (!ValidLayer(clone->layer))
            break;
        const LayerEntry* source = m_layers[clone->layer].FindEntry(clone->elementId);
        // A clone of a clone draws nothing, so that no cycle can recurse.
        if (source && source->content && source->content->kind != CONTENT_CLONE)
            DrawContentAt(entry, source->content);
        break;
    }
    case CONTENT_BUFFER:
        DrawBuffer(entry, content);
        break;
    case CONTENT_PARTICLES:
        DrawParticles(entry, content);
        break;
    default:
        break;
    }
}

void Renderer::DrawAnimation(const LayerEntry& entry, const DrawContent* content)
{
    const Animation* anim = static_cast<const Animation*>(content->payload);
    if (const ImageData* image = FindImage(anim->imageId))
        BlitImage(&m_canvas, entry.live, *image, anim->srcX, anim->srcY, anim->srcW, anim->srcH, entry.alpha, NO_TINT);
}

void Renderer::DrawPixelList(const LayerEntry& entry, const DrawContent* content)
{
    int origin[2] = { m_view.cameraX - m_view.halfWidth, m_view.cameraY - m_view.halfHeight };
    RECT area { origin[0], origin[1], origin[0] + m_canvas.width, origin[1] + m_canvas.height };
    const DrawState& s = *entry.live;
    if (s.flags & DRAW_CLIP) {
        RECT clip { s.clip.left + origin[0], s.clip.top + origin[1], s.clip.right + origin[0], s.clip.bottom + origin[1] };
        RECT whole = area;
        if (!IntersectRect(&area, &whole, &clip))
            return;
    }
    BlitPixelList(&m_canvas, origin, area, static_cast<const PixelList*>(content->payload), entry.alpha);
}

void Renderer::DrawBuffer(const LayerEntry& entry, const DrawContent* content)
{
    const CanvasBuffer* buffer = static_cast<const CanvasBuffer*>(content->payload);
    m_scratch = ImageData {};
    m_scratch.width = static_cast<uint16_t>(buffer->width);
    m_scratch.height = static_cast<uint16_t>(buffer->height);
    m_scratch.pixels = reinterpret_cast<uint8_t*>(buffer->pixels);
    m_scratch.byteSize = buffer->byteSize;
    m_scratch.flags = IMAGE_ALPHA;
    BlitImage(&m_canvas, entry.live, m_scratch, 0, 0, buffer->width, buffer->height, entry.alpha, buffer->tint);
}

void Renderer::DrawParticles(const LayerEntry&, const DrawContent* content)
{
    const ParticleBurst* burst = static_cast<const ParticleBurst*>(content->payload);
    if (!burst->pixels || !ValidLayer(burst->layer) || burst->width <= 0 || burst->height <= 0)
        return;
    int w = burst->width, h = burst->height;
    RECT clip = DrawableArea(m_canvas);
    for (const Particle* p = burst->first; p; p = p->next) {
        int pos[2];
        m_layers[burst->layer].WorldToScreen(pos, p->originX + p->offsetX - (w + 1) / 2, p->originY + p->offsetY - (h + 1) / 2);
        bool rotated = static_cast<int>(p->angle) != 0;
        if (burst->imageFlags & IMAGE_ALPHA) {
            if (rotated)
                BlitRgbaRotated(&m_canvas, pos[0], pos[1], burst->pixels, w, w, h, p->angle, clip, p->alpha, NO_TINT);
            else
                BlitRgba(&m_canvas, pos[0], pos[1], burst->pixels, w, w, h, clip, p->alpha, NO_TINT);
        } else if (rotated) {
            BlitRgbRotated(&m_canvas, pos[0], pos[1], burst->pixels, w, w, h, p->angle, clip, p->alpha, NO_TINT);
        } else {
            BlitRgb(&m_canvas, pos[0], pos[1], burst->pixels, w, w, h, clip, p->alpha, NO_TINT);
        }
    }
}
