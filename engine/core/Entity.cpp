#include "engine/core/Entity.h"

#include <algorithm>

#include "engine/gfx/BlitGeometry.h"
#include "engine/gfx/Renderer.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

// A size times a factor, cut toward zero and kept inside the int range.
int ScaledSize(int size, double factor)
{
    double v = size * factor;
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return v > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(v);
}

} // namespace

void FreePlainContent(void* payload, int sizeWord)
{
    if (sizeWord)
        FreePayload(payload);
}

Entity::Entity(int kind, ContentFreeFunction freeContent)
    : m_kind(kind)
    , m_freeContent(freeContent ? freeContent : FreePlainContent)
{
}

Entity::~Entity() { FreeContent(); }

Entity* Entity::Setup(const char*, int x, int y, int width, int height, double angle, int z, int visible,
    double opacity)
{
    m_state = DrawState {};
    m_state.x = x;
    m_state.y = y;
    m_state.width = width;
    m_state.height = height;
    m_state.angle = angle;
    m_state.z = z;
    m_visible = visible;
    m_opacity = opacity;
    UpdateRadius();
    FreeContent();
    return this;
}

void Entity::UpdateRadius() { m_state.radius = BoundingRadius(m_state.width, m_state.height); }

int Entity::Register(Renderer* renderer, int renderLayer)
{
    if ((m_kind != KIND_PLAIN && !m_contentPresent) || !renderer)
        return 0;
    Unregister();
    m_renderer = renderer;
    int element = renderer->AddElement(renderLayer, static_cast<uint32_t>(m_id), &m_state, m_opacity, m_visible,
        m_content.get());
    if (element) {
        m_elementId = element;
        m_renderLayer = renderLayer;
    }
    return element;
}

void Entity::Unregister()
{
    if (!IsRegistered())
        return;
    if (m_renderer)
        m_renderer->RemoveElement(m_renderLayer, m_elementId);
    m_renderLayer = -1;
    m_elementId = 0;
}

DrawContent* Entity::EnsureContent()
{
    if (!m_content)
        m_content = std::make_unique<DrawContent>();
    return m_content.get();
}

// The record itself stays: a registered entity's Renderer element keeps its address, and a
// kind that builds its content again (a canvas given a new size) must not leave the element
// reading freed memory.
void Entity::FreeContent()
{
    if (m_content && m_content->payload)
        m_freeContent(m_content->payload, m_content->payloadSize);
    if (m_content)
        *m_content = DrawContent {};
    m_contentPresent = false;
}

void Entity::Destroy()
{
    for (ChildLink& link : m_children)
        if (link.child && link.child->m_parent == this)
            link.child->m_parent = nullptr;
    m_children = {};
    m_childCapacity = 0;
    if (m_parent)
        m_parent->UnlinkChild(m_id);
    // Out of the layer before the content goes: the layer points at it.
    Unregister();
    FreeContent();
}

void Entity::Commit()
{
    if (!m_elementId || !m_renderer)
        return;
    if (m_dirty) {
        UpdateRadius();
        m_renderer->UpdateElementState(m_renderLayer, m_elementId, m_visible, 0, m_opacity, &m_state);
    } else {
        m_renderer->UpdateElement(m_renderLayer, m_elementId, m_visible, 0, m_opacity);
    }
    m_dirty = false;
    ForEachChild(LINK_COMMIT, [](Entity* child) { child->Commit(); });
}

bool Entity::LinkIsLive(const ChildLink& link) const
{
    if (!(link.flags & LINK_WHILE_REGISTERED))
        return true;
    return m_renderer && IsRegistered()
        && m_renderer->FindElementOwner(m_renderLayer, link.childElementId) == static_cast<uint32_t>(link.childId);
}

template <typename F>
void Entity::ForEachChild(int flag, F f) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        const ChildLink& link = m_children[i];
        if ((link.flags & flag) && link.child && LinkIsLive(link))
            f(link.child);
    }
}

void Entity::MoveBy(int dx, int dy)
{
    if (!dx && !dy)
        return;
    m_state.x += dx;
    m_state.y += dy;
    m_dirty = true;
    ForEachChild(LINK_MOVE, [&](Entity* child) { child->MoveBy(dx, dy); });
}

void Entity::RotateBy(double degrees)
{
    if (degrees == 0.0)
        return;
    m_state.angle += degrees;
    m_dirty = true;
    ForEachChild(LINK_ROTATE, [&](Entity* child) { child->RotateAround(m_state.x, m_state.y, degrees); });
}

void Entity::SetAngle(double degrees)
{
    double difference = degrees - m_state.angle;
    if (difference == 0.0)
        return;
    m_state.angle = degrees;
    m_dirty = true;
    ForEachChild(LINK_ROTATE, [&](Entity* child) { child->RotateAround(m_state.x, m_state.y, difference); });
}

void Entity::RotateAround(int cx, int cy, double degrees)
{
    if (degrees == 0.0)
        return;
    POINT centre = RotatePoint(m_state.x, m_state.y, cx, cy, degrees, ROTATE_FORWARD);
    MoveTo(centre.x, centre.y);
    RotateBy(degrees);
}

void Entity::MoveLayerBy(int dz)
{
    if (!dz)
        return;
    m_state.z += dz;
    m_dirty = true;
    ForEachChild(LINK_DEPTH, [&](Entity* child) { child->MoveLayerBy(dz); });
}

void Entity::SetLayer(int z) { MoveLayerBy(z - m_state.z); }

// Unregistered, the entity has no layer whose top it could reach.
void Entity::BringToTop(int all)
{
    if (!IsRegistered() || !m_renderer)
        return;
    SetLayer(m_renderer->GetMaxZ(static_cast<unsigned>(m_renderLayer), all) + 10);
}

void Entity::ResizeBy(int dw, int dh)
{
    if (!dw && !dh)
        return;
    m_state.width += dw;
    m_state.height += dh;
    m_dirty = true;
    ForEachChild(LINK_SIZE, [&](Entity* child) { child->ResizeBy(dw, dh); });
}

void Entity::SetSize(int width, int height) { ResizeBy(width - m_state.width, height - m_state.height); }

void Entity::Scale(double sx, double sy)
{
    m_state.width = ScaledSize(m_state.width, sx);
    m_state.height = ScaledSize(m_state.height, sy);
    if (sx != 1.0 || sy != 1.0)
        m_dirty = true;
    ForEachChild(LINK_SIZE, [&](Entity* child) { child->Scale(sx, sy); });
}

void Entity::SetClipRect(const RECT& rect)
{
    const RECT& c = m_state.clip;
    bool same = c.left == rect.left && c.top == rect.top && c.right == rect.right && c.bottom == rect.bottom;
    if (!same || !(m_state.flags & DRAW_CLIP)) {
        m_state.clip = rect;
        m_state.flags |= DRAW_CLIP;
        m_dirty = true;
    }
    ForEachChild(LINK_CLIP, [&](Entity* child) { child->SetClipRect(rect); });
}

void Entity::SetDrawFlags(uint32_t flags)
{
    if (flags == m_state.flags)
        return;
    m_state.flags = flags;
    m_dirty = true;
}

void Entity::Show()
{
    m_visible = 1;
    for (size_t i = 0; i < m_children.size(); ++i) {
        ChildLink& link = m_children[i];
        if (!link.child)
            continue;
        if (link.flags & LINK_SHOW) {
            if (LinkIsLive(link))
                link.child->Show();
        } else if (link.flags & LINK_HIDDEN_BY_PARENT) {
            link.flags &= ~LINK_HIDDEN_BY_PARENT;
            if (LinkIsLive(link))
                link.child->Show();
        }
    }
}

void Entity::Hide()
{
    m_visible = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        ChildLink& link = m_children[i];
        if (!link.child || !LinkIsLive(link))
            continue;
        if (link.flags & LINK_SHOW) {
            link.child->Hide();
        } else if (link.flags & LINK_HIDE_VISIBLE) {
            if (link.child->m_visible)
                link.flags |= LINK_HIDDEN_BY_PARENT;
            link.child->Hide();
        }
    }
}

void Entity::SetOpacity(double opacity)
{
    m_opacity = opacity;
    ForEachChild(LINK_OPACITY, [&](Entity* child) { child->SetOpacity(opacity); });
}

// Unregistered, the flag is kept for the element the entity does not have yet.
int Entity::SetMouseActive(int on)
{
    m_mouseActive = on;
    int result = 0;
    if (IsRegistered() && m_renderer)
        result = m_renderer->SetElementHitTestable(m_renderLayer, m_elementId, on);
    ForEachChild(LINK_MOUSE, [&](Entity* child) { child->SetMouseActive(on); });
    return result;
}

bool Entity::IsOnScreen() const { return (m_state.flags & DRAW_ON_SCREEN) == DRAW_ON_SCREEN; }

// Unregistered, the entity has no layer to convert into: the point stays as it is.
POINT Entity::ScreenToLayer(int x, int y) const
{
    if (!IsRegistered() || !m_renderer)
        return POINT { x, y };
    int out[2];
    m_renderer->ScreenToWorld(out, m_renderLayer, x, y);
    return POINT { out[0], out[1] };
}

bool Entity::HitTest(int x, int y, int recursive) const
{
    POINT p { x, y };
    if (m_state.angle != 0.0)
        p = RotatePoint(x, y, m_state.x, m_state.y, m_state.angle, ROTATE_INVERSE);
    if (GetLeft() < p.x && p.x < GetRight() && GetTop() < p.y && p.y < GetBottom())
        return true;
    if (!recursive)
        return false;
    for (const ChildLink& link : m_children)
        if (link.child && link.child->HitTest(x, y, recursive))
            return true;
    return false;
}

bool Entity::IsAncestorOf(const Entity* other) const
{
    for (const Entity* e = other ? other->m_parent : nullptr; e; e = e->m_parent)
        if (e == this)
            return true;
    return false;
}

// A link to itself or to an ancestor would make every change that follows links run round
// the cycle for ever: refused. So is a child without an id, which a link cannot name.
int Entity::LinkChild(Entity* child, int flags)
{
    if (!child || child->m_id == 0 || child == this || child->IsAncestorOf(this))
        return 0;
    if ((flags & LINK_WHILE_REGISTERED)
        && !(m_renderer && IsRegistered()
            && m_renderer->FindElementOwner(m_renderLayer, child->m_elementId) == static_cast<uint32_t>(child->m_id)))
        return 0;
    if (child->m_parent)
        child->m_parent->UnlinkChild(child->m_id);
    child->m_parent = this;
    if (static_cast<int>(m_children.size()) >= m_childCapacity) {
        m_childCapacity += LINK_GROWTH;
        m_children.reserve(static_cast<size_t>(m_childCapacity));
    }
    m_children.push_back(ChildLink { child->m_id, child->m_elementId, flags, child });
    return static_cast<int>(m_children.size());
}

int Entity::UnlinkChild(int childId)
{
    auto found = std::find_if(m_children.begin(), m_children.end(), [&](const ChildLink& l) { return l.childId == childId; });
    if (found == m_children.end() || childId == 0)
        return 0;
    if (found->child && found->child->m_parent == this)
        found->child->m_parent = nullptr;
    *found = ChildLink {};
    CompactChildren();
    return static_cast<int>(m_children.size());
}

int Entity::AddLinkFlags(int childId, int flags)
{
    for (ChildLink& link : m_children)
        if (link.childId == childId && childId != 0)
            return link.flags |= flags;
    return 0;
}

int Entity::RemoveLinkFlags(int childId, int flags)
{
    for (ChildLink& link : m_children)
        if (link.childId == childId && childId != 0)
            return link.flags &= ~flags;
    return 0;
}

void Entity::CompactChildren()
{
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(), [](const ChildLink& l) { return l.childId == 0; }),
        m_children.end());
}
