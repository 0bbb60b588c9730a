#include "engine/gfx/RenderLayer.h"

#include <algorithm>

#include "engine/gfx/BlitGeometry.h"
#include "platform/base/Rect.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

void SetOnScreenBits(DrawState* s, bool on)
{
    if (on)
        s->flags |= DRAW_ON_SCREEN;
    else
        s->flags &= ~uint32_t(DRAW_ON_SCREEN);
}

} // namespace

void RenderLayer::SetView(const ViewRect& view)
{
    m_halfWidth = view.halfWidth;
    m_halfHeight = view.halfHeight;
    m_viewWidth = view.width;
    m_viewHeight = view.height;
    m_cameraX = view.cameraX;
    m_cameraY = view.cameraY;
    m_viewRadius = BoundingRadius(2 * m_halfWidth, 2 * m_halfHeight);
    Refresh();
}

void RenderLayer::SetCamera(const ViewRect& view)
{
    m_cameraX = view.cameraX;
    m_cameraY = view.cameraY;
    Refresh();
}

void RenderLayer::SetBounds(int left, int top, int right, int bottom) { m_bounds = RECT { left, top, right, bottom }; }

void RenderLayer::ScreenToWorld(int* out, int x, int y) const
{
    out[0] = x + m_cameraX - m_halfWidth;
    out[1] = y + m_cameraY - m_halfHeight;
}

void RenderLayer::WorldToScreen(int* out, int x, int y) const
{
    out[0] = x + m_halfWidth - m_cameraX;
    out[1] = y + m_halfHeight - m_cameraY;
}

bool RenderLayer::TouchesRect(const DrawState& s, const RECT& c)
{
    int hw = (s.width + 1) / 2, hh = (s.height + 1) / 2;
    RECT e { s.screenX - hw, s.screenY - hh, 0, 0 };
    e.right = e.left + s.width + 1;
    e.bottom = e.top + s.height + 1;
    if (s.angle == 0.0) {
        RECT out;
        return IntersectRect(&out, &e, &c);
    }
    const int corners[4][2] = { { s.screenX - hw, s.screenY - hh }, { s.screenX - hw, s.screenY + hh },
        { s.screenX + hw, s.screenY + hh }, { s.screenX + hw, s.screenY - hh } };
    PointF p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = RotateRectCorner(corners[i][0], corners[i][1], s.screenX, s.screenY, s.angle, ROTATE_FORWARD);
    const double q[4][2] = { { double(c.left), double(c.top) }, { double(c.right), double(c.top) },
        { double(c.right), double(c.bottom) }, { double(c.left), double(c.bottom) } };
    for (int i = 0; i < 4; ++i) {
        const PointF& a = p[i];
        const PointF& b = p[(i + 1) % 4];
        for (int k = 0; k < 4; ++k)
            if (IntersectSegments(a.x, a.y, b.x, b.y, q[k][0], q[k][1], q[(k + 1) % 4][0], q[(k + 1) % 4][1], nullptr))
                return true;
    }
    if (PtInRect(&c, POINT { s.screenX, s.screenY }))
        return true;
    POINT back = RotatePoint((c.left + c.right + 1) / 2, (c.top + c.bottom + 1) / 2, s.screenX, s.screenY, s.angle,
        ROTATE_INVERSE);
    return PtInRect(&e, back);
}

bool RenderLayer::IsOnScreen(DrawState* s)
{
    s->screenX = m_halfWidth + (s->x - m_cameraX);
    s->screenY = m_halfHeight + (s->y - m_cameraY);
    bool on;
    if (s->angle != 0.0) {
        long long dx = 1LL * s->x - m_cameraX, dy = 1LL * s->y - m_cameraY;
        long long reach = 1LL * s->radius + m_viewRadius;
        on = dx * dx + dy * dy < reach * reach;
    } else {
        int hw = (s->width + 1) / 2, hh = (s->height + 1) / 2;
        on = !(s->screenX + hw < 0 || s->screenX - hw >= m_viewWidth || s->screenY + hh < 0
            || s->screenY - hh >= m_viewHeight);
    }
    if (on && (s->flags & DRAW_CLIP))
        on = TouchesRect(*s, s->clip);
    return on;
}

RECT RenderLayer::DirtyRectOf(DrawState& record) const
{
    RECT r;
    if (record.angle != 0.0) {
        if (record.radius <= 0)
            record.radius = BoundingRadius(record.width, record.height);
        r = RECT { record.screenX - record.radius, record.screenY - record.radius, record.screenX + record.radius,
            record.screenY + record.radius };
    } else {
        r.left = record.screenX - (record.width + 1) / 2;
        r.top = record.screenY - (record.height + 1) / 2;
        r.right = r.left + record.width;
        r.bottom = r.top + record.height;
    }
    if (record.flags & DRAW_CLIP) {
        RECT clip { record.clip.left - m_bounds.left, record.clip.top - m_bounds.top, record.clip.right - m_bounds.left,
            record.clip.bottom - m_bounds.top };
        RECT cut = r;
        IntersectRect(&r, &cut, &clip);
    }
    return r;
}

void RenderLayer::InsertDisplay(const LayerEntry& entry)
{
    // Depth compares signed, so the deck shadow of z -1 stays under the cards; owners unsigned.
    auto after = [&](const LayerEntry& e) {
        if (e.snapshot.z != entry.snapshot.z)
            return e.snapshot.z < entry.snapshot.z;
        return e.owner <= entry.owner;
    };
    auto it = m_display.begin();
    while (it != m_display.end() && after(*it))
        ++it;
    m_display.insert(it, entry);
}

void RenderLayer::RemoveDisplay(int id)
{
    auto it = std::find_if(m_display.begin(), m_display.end(), [&](const LayerEntry& e) { return e.id == id; });
    if (it != m_display.end())
        m_display.erase(it);
}

int RenderLayer::AddElement(uint32_t owner, DrawState* state, double alpha, int visible, DrawContent* content)
{
    if (!state)
        return 0;
    LayerEntry entry;
    entry.id = m_nextId++;
    entry.owner = owner;
    entry.snapshot = *state;
    entry.live = state;
    entry.visible = visible;
    entry.onScreen = IsOnScreen(state);
    entry.alpha = alpha;
    entry.content = content;
    SetOnScreenBits(state, entry.onScreen);
    entry.snapshot = *state;
    m_entries[entry.id] = entry;
    if (entry.onScreen && entry.visible) {
        if (entry.content && entry.alpha > 0)
            InsertDisplay(entry);
        RecordDirty(entry.snapshot);
    }
    return entry.id;
}

void RenderLayer::UpdateElementState(int id, int topZ, int visible, double alpha, DrawState* state)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end() || !state)
        return;
    LayerEntry& e = found->second;
    bool on = IsOnScreen(state);
    int vis = Visibility(visible, e.visible);
    bool wasShown = e.onScreen && e.visible;
    if (wasShown)
        RecordDirty(e.snapshot);
    if (on && vis)
        RecordDirty(*state);
    if (wasShown)
        RemoveDisplay(id);
    e.visible = vis;
    e.onScreen = on;
    SetOnScreenBits(e.live, on);
    SetOnScreenBits(state, on);
    e.snapshot = *state;
    e.alpha = alpha;
    if (on && vis && e.content && e.alpha > 0)
        InsertDisplay(e);
    if (id == m_topId) {
        m_hitZ = topZ - 1;
        if (visible == 0)
            RemoveTop(id);
    }
}

void RenderLayer::UpdateElement(int id, int topZ, int visible, double alpha)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    LayerEntry& e = found->second;
    int vis = Visibility(visible, e.visible);
    if (e.onScreen && (e.visible || vis))
        RecordDirty(e.snapshot);
    RemoveDisplay(id);
    e.visible = vis;
    e.alpha = alpha;
    if (e.onScreen && vis && e.content && e.alpha > 0)
        InsertDisplay(e);
    if (id == m_topId) {
        m_hitZ = topZ - 1;
        if (visible == 0)
            RemoveTop(id);
    }
}

void RenderLayer::RemoveElement(int id)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    LayerEntry& e = found->second;
    if (e.onScreen && e.visible) {
        // The area on screen is the snapshot's; the live state may have moved or be gone.
        RecordDirty(e.snapshot);
        RemoveDisplay(id);
    }
    m_entries.erase(found);
    m_hitTestable.erase(id);
    RemoveTop(id);
}

LayerEntry* RenderLayer::FindEntry(int id)
{
    auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

uint32_t RenderLayer::FindOwner(int id)
{
    LayerEntry* e = FindEntry(id);
    return e ? e->owner : 0;
}

int RenderLayer::SetHitTestable(int id, int on)
{
    if (on) {
        if (!FindEntry(id))
            return 0;
        m_hitTestable.insert(id);
        return 1;
    }
    m_hitTestable.erase(id);
    if (id == m_topId) {
        m_topId = 0;
        m_hitZ = 0;
    }
    return 1;
}

void RenderLayer::PushTop(int id)
{
    if (id == 0) {
        m_topId = 0;
        m_hitZ = 0;
        m_topStack.clear();
        return;
    }
    if (id == m_topId)
        return;
    LayerEntry* e = FindEntry(id);
    if (!e)
        return;
    m_topStack.erase(std::remove(m_topStack.begin(), m_topStack.end(), id), m_topStack.end());
    m_topStack.push_back(id);
    m_topId = id;
    m_hitZ = e->live->z - 1;
}

void RenderLayer::RemoveTop(int id)
{
    auto it = std::find(m_topStack.begin(), m_topStack.end(), id);
    if (it == m_topStack.end())
        return;
    m_topStack.erase(it);
    if (id != m_topId)
        return;
    LayerEntry* next = m_topStack.empty() ? nullptr : FindEntry(m_topStack.back());
    if (next) {
        m_topId = next->id;
        m_hitZ = next->live->z - 1;
    } else {
        m_topId = 0;
        m_hitZ = 0;
    }
}

uint32_t RenderLayer::GetTop() { return m_topId ? FindOwner(m_topId) : 0; }

int RenderLayer::GetMaxZ(int all) const
{
    uint32_t best = 0;
    for (const auto& [id, e] : m_entries)
        if (all || e.visible)
            best = std::max(best, static_cast<uint32_t>(e.live->z));
    return static_cast<int>(best);
}

uint32_t RenderLayer::HitTest(int x, int y)
{
    int p[2];
    ScreenToWorld(p, x, y);
    uint32_t best = 0;
    uint32_t bestZ = static_cast<uint32_t>(m_hitZ);
    for (int id : m_hitTestable) {
        LayerEntry* e = FindEntry(id);
        if (!e || !e->visible || !e->onScreen)
            continue;
        const DrawState& s = *e->live;
        PointF q { double(p[0]), double(p[1]) };
        if (s.angle != 0.0)
            q = RotateRectCorner(p[0], p[1], s.x, s.y, s.angle, ROTATE_INVERSE);
        int hw = (s.width + 1) / 2, hh = (s.height + 1) / 2;
        if (!(s.x - hw < q.x && q.x < s.x + hw && s.y - hh < q.y && q.y < s.y + hh))
            continue;
        if (static_cast<uint32_t>(s.z) <= bestZ)
            continue;
        if ((s.flags & DRAW_HIT_PIXEL) && !HitPixel(p[0], p[1], *e))
            continue;
        best = e->owner;
        bestZ = static_cast<uint32_t>(s.z);
    }
    return best;
}

bool RenderLayer::HitPixel(int px, int py, const LayerEntry& entry) const
{
    if (!entry.content)
        return false;
    const DrawState& s = *entry.live;
    if (s.angle != 0.0) {
        POINT back = RotatePoint(px, py, s.x, s.y, s.angle, ROTATE_INVERSE);
        px = back.x;
        py = back.y;
    }
    int x = px - s.x + (s.width + 1) / 2;
    int y = py - s.y + (s.height + 1) / 2;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return false;
    if (entry.content->kind == CONTENT_IMAGE) {
        const ImagePayload* ref = static_cast<const ImagePayload*>(entry.content->payload);
        const ImageData* image = ref ? ref->image : nullptr;
        if (!image || !image->pixels)
            return false;
        // The element may be larger than its image: a point past the image's pixels is no hit.
        int frames = std::max<int>(image->frameCount, 1);
        if (x >= image->width || y >= image->height || ref->frame >= frames)
            return false;
        size_t index = static_cast<size_t>(x) + (static_cast<size_t>(y) + size_t(ref->frame) * image->height) * image->width;
        if (image->flags & IMAGE_PALETTE) {
            if (image->flags & IMAGE_ALPHA)
                return image->pixels[index * 2] != image->transparent && image->pixels[index * 2 + 1] != 0;
            return image->pixels[index] != image->transparent;
        }
        return image->pixels[index * 4 + 3] != 0;
    }
    if (entry.content->kind == CONTENT_BUFFER) {
        const CanvasBuffer* buffer = static_cast<const CanvasBuffer*>(entry.content->payload);
        if (!buffer || !buffer->pixels || x >= buffer->width || y >= buffer->height)
            return false;
        return (buffer->pixels[static_cast<size_t>(y) * buffer->width + x] >> 24) != 0;
    }
    return false;
}

void RenderLayer::MergeDirtyRects(RectList& list)
{
    for (DrawState& record : m_dirty) {
        RECT r = DirtyRectOf(record);
        bool taken = false;
        for (RECT& l : list) {
            RECT u;
            if (!UnionRect(&u, &r, &l))
                continue;
            if (EqualRect(&u, &r)) {
                l = r;
            } else if (EqualRect(&u, &l)) {
            } else if ((r.left == l.left && r.right == l.right) || (r.top == l.top && r.bottom == l.bottom)) {
                l = u;
            } else {
                continue;
            }
            taken = true;
            break;
        }
        if (!taken)
            list.push_back(r);
    }
    m_dirty.clear();
}

void RenderLayer::BuildDrawList(const RectList& list)
{
    m_drawList.clear();
    for (const LayerEntry& e : m_display)
        for (const RECT& r : list)
            if (TouchesRect(*e.live, r)) {
                m_drawList.push_back(e);
                break;
            }
}

void RenderLayer::BuildFullDrawList() { m_drawList.assign(m_display.begin(), m_display.end()); }

void RenderLayer::Refresh()
{
    m_display.clear();
    m_dirty.clear();
    for (auto& [id, e] : m_entries) {
        e.onScreen = IsOnScreen(e.live);
        SetOnScreenBits(e.live, e.onScreen);
        if (!e.onScreen)
            continue;
        e.snapshot = *e.live;
        if (e.visible && e.content && e.alpha > 0)
            InsertDisplay(e);
        RecordDirty(*e.live);
    }
}
