// One visible thing of the scene: geometry (centre, size, angle, z order, clip rectangle),
// visibility, opacity and the content record its kind builds (EntityKinds.h), registered as
// one element of a render layer. Changes are batched: nothing reaches the Renderer until
// Commit. Entities form trees: a parent keeps its children in link order, and each link's
// flags say which of the parent's changes the child follows, down the whole tree. The
// ObjectManager creates, numbers, owns and destroys entities; their addresses do not move
// while they live. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/gfx/DrawContent.h"
#include "engine/gfx/DrawState.h"
#include "platform/base/WinTypes.h"

class Entity;
class Renderer;

// Frees a content payload; the size word says only whether the payload is owned.
typedef void (*ContentFreeFunction)(void* payload, int sizeWord);

// Frees the payload when the size word is not 0.
void FreePlainContent(void* payload, int sizeWord);

namespace vinq::core {

// Payloads that are plain records live in raw storage, so that a free function releases them
// knowing only their address.
template <typename T>
T* NewPayload()
{
    static_assert(std::is_trivially_destructible_v<T>, "a payload is a plain record");
    return new (::operator new(sizeof(T))) T {};
}
inline void FreePayload(void* payload) { ::operator delete(payload); }

} // namespace vinq::core

struct ChildLink {
    int childId { 0 }; // the child's id when it was linked
    int childElementId { 0 }; // its element id then
    int flags { 0 };
    Entity* child { nullptr };
};

namespace vinq::core {

enum LinkFlags : int {
    LINK_DESTROY = 0x1, // destroyed with the parent (otherwise only unlinked)
    LINK_ROTATE = 0x2, // turned about the parent's centre with it
    LINK_SHOW = 0x4,
    LINK_OPACITY = 0x8,
    LINK_MOUSE = 0x10,
    LINK_COMMIT = 0x20,
    LINK_SIZE = 0x40,
    // A condition on all the others: only while the child is still registered, as the element
    // the link knows, in the parent's render layer.
    LINK_WHILE_REGISTERED = 0x100,
    LINK_HIDE_VISIBLE = 0x1000, // hidden with the parent, and shown again if it was visible
    LINK_HIDDEN_BY_PARENT = 0x2000, // set by Hide for such a child, cleared by Show
    LINK_CLIP = 0x4000,
    LINK_DEPTH = 0x8000,
    LINK_MOVE = 0x10000,
};

// The number of links the children array grows by.
constexpr int LINK_GROWTH = 10;

// An entity's kind is the kind of the content it hands the Renderer (DrawContent.h); a plain
// entity has none.
constexpr int KIND_PLAIN = vinq::gfx::CONTENT_NONE;

} // namespace vinq::core

class Entity {
public:
    explicit Entity(int kind = vinq::core::KIND_PLAIN, ContentFreeFunction freeContent = FreePlainContent);
    // Frees the content it still holds; the Renderer is not told (it may be gone already).
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Life cycle.
    Entity* Setup(const char* name, int x, int y, int width, int height, double angle, int z, int visible,
        double opacity);
    // The new element id; 0 when refused (a kind other than 0 without its content).
    int Register(Renderer* renderer, int renderLayer);
    void Unregister();
    bool IsRegistered() const { return m_renderLayer != -1; }
    // Children forgotten, unlinked from the parent, content freed, unregistered.
    void Destroy();
    void Commit();

    // Geometry: each marks the entity dirty when a value changes and passes the change on to
    // the children whose links ask for it. None commits.
    void MoveBy(int dx, int dy);
    void MoveTo(int x, int y) { MoveBy(x - m_state.x, y - m_state.y); }
    void RotateBy(double degrees);
    void SetAngle(double degrees);
    // Moves the centre about (cx, cy), counter-clockwise on the screen for a positive angle,
    // and turns the entity by the same angle.
    void RotateAround(int cx, int cy, double degrees);
    void MoveLayerBy(int dz);
    void SetLayer(int z);
    void BringToTop(int all);
    void ResizeBy(int dw, int dh);
    void SetSize(int width, int height);
    void Scale(double sx, double sy);
    void SetClipRect(const RECT& rect);
    void SetDrawFlags(uint32_t flags);

    // Appearance: not dirty; Commit always sends visibility and opacity.
    void Show();
    void Hide();
    void SetOpacity(double opacity);
    double GetOpacity() const { return m_opacity; }
    int SetMouseActive(int on);

    // Queries.
    int GetX() const { return m_state.x; }
    int GetY() const { return m_state.y; }
    int GetWidth() const { return m_state.width; }
    int GetHeight() const { return m_state.height; }
    int GetLeft() const { return m_state.x - (m_state.width + 1) / 2; }
    int GetRight() const { return m_state.x + (m_state.width + 1) / 2; }
    int GetTop() const { return m_state.y - (m_state.height + 1) / 2; }
    int GetBottom() const { return m_state.y + (m_state.height + 1) / 2; }
    POINT GetTopLeft() const { return POINT { GetLeft(), GetTop() }; }
    int GetLayer() const { return m_state.z; } // the z order
    DrawState GetGeometry() const { return m_state; }
    double GetAngle() const { return m_state.angle; }
    int GetId() const { return m_id; }
    int GetBoundControlId() const { return m_boundControlId; }
    Entity* GetChild(unsigned index) const { return index < m_children.size() ? m_children[index].child : nullptr; }
    const ChildLink* GetLink(unsigned index) const { return index < m_children.size() ? &m_children[index] : nullptr; }
    bool IsOnScreen() const;
    POINT ScreenToLayer(int x, int y) const;
    // Whether (x, y) in the render layer's coordinates lies strictly inside the entity turned
    // by its angle; with recursive, or inside one of its children's.
    bool HitTest(int x, int y, int recursive) const;

    int GetKind() const { return m_kind; }
    int GetElementId() const { return m_elementId; }
    int GetRenderLayer() const { return m_renderLayer; }
    int IsVisible() const { return m_visible; }
    int IsMouseActive() const { return m_mouseActive; }
    bool IsDirty() const { return m_dirty; }
    bool IsContentPresent() const { return m_contentPresent; }
    const DrawContent* GetContent() const { return m_content.get(); }
    Entity* GetParent() const { return m_parent; }

    // Links.
    // The new child count; 0 when refused (no child, a child without an id, a child that is
    // this entity or one of its ancestors, or a LINK_WHILE_REGISTERED child not registered in
    // this render layer).
    // A child linked elsewhere, or here already, leaves that link first.
    int LinkChild(Entity* child, int flags);
    // The count left; 0 when the child is not linked.
    int UnlinkChild(int childId);
    // The link's new flags; 0 when the child is not linked.
    int AddLinkFlags(int childId, int flags);
    int RemoveLinkFlags(int childId, int flags);
    // Drops the links that unlinking cleared.
    void CompactChildren();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    int GetChildCapacity() const { return m_childCapacity; }

    // For the ObjectManager.
    void SetId(int id) { m_id = id; }
    void SetBoundControlId(int id) { m_boundControlId = id; }

protected:
    // For the kinds: the content record they fill, made on first use.
    DrawContent* EnsureContent();
    // Frees the payload (with the kind's function) and empties the content record, which stays
    // where it is for the Renderer.
    void FreeContent();
    void SetContentPresent(bool present) { m_contentPresent = present; }
    Renderer* GetRenderer() const { return m_renderer; }
    void MarkDirty() { m_dirty = true; }

private:
    bool LinkIsLive(const ChildLink& link) const;
    bool IsAncestorOf(const Entity* other) const;
    // Calls f(child) for each live child whose link holds flag.
    template <typename F>
    void ForEachChild(int flag, F f) const;
    void UpdateRadius();

    int m_id { 0 };
    int m_elementId { 0 };
    int m_renderLayer { -1 };
    int m_boundControlId { 0 };
    std::unique_ptr<DrawContent> m_content;
    Entity* m_parent { nullptr };
    std::vector<ChildLink> m_children;
    Renderer* m_renderer { nullptr };
    bool m_contentPresent { false };
    int m_kind { vinq::core::KIND_PLAIN };
    DrawState m_state {};
    int m_visible { 0 };
    double m_opacity { 1.0 };
    bool m_dirty { false };
    int m_mouseActive { 0 };
    int m_childCapacity { 0 };
    ContentFreeFunction m_freeContent { FreePlainContent };
};
