// One of the Renderer's five display lists: the registered elements, which of them are on
// screen, the on-screen visible ones ordered by depth, the areas that changed, each frame's
// draw list, coordinate conversion and hit tests (with rotation, pixels on request, and a
// stack of top elements that limits hits to what lies at or above the top one).
// UI thread only. The entities own the DrawState and content records; the layer keeps
// pointers to them and a snapshot of the state.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawContent.h"
#include "engine/gfx/DrawState.h"
#include "platform/base/WinTypes.h"

struct LayerEntry {
    int32_t id { 0 };
    uint32_t owner { 0 };
    DrawState snapshot {};
    DrawState* live { nullptr };
    int32_t visible { 0 };
    int32_t onScreen { 0 };
    int32_t reserved { 0 };
    double alpha { 1.0 };
    DrawContent* content { nullptr };
};

typedef std::vector<RECT> RectList;

class RenderLayer {
public:
    void SetView(const ViewRect& view);
    void SetCamera(const ViewRect& view);
    void SetBounds(int left, int top, int right, int bottom);
    void ScreenToWorld(int* out, int x, int y) const;
    void WorldToScreen(int* out, int x, int y) const;

    int AddElement(uint32_t owner, DrawState* state, double alpha, int visible, DrawContent* content);
    void UpdateElementState(int id, int topZ, int visible, double alpha, DrawState* state);
    void UpdateElement(int id, int topZ, int visible, double alpha);
    void RemoveElement(int id);
    LayerEntry* FindEntry(int id);
    uint32_t FindOwner(int id);
    int SetHitTestable(int id, int on);

    void PushTop(int id);
    void RemoveTop(int id);
    uint32_t GetTop();
    int GetMaxZ(int all) const;
    uint32_t HitTest(int x, int y);

    // For the Renderer.
    bool HasDirtyRecords() const { return !m_dirty.empty(); }
    void RecordDirty(const DrawState& record) { m_dirty.push_back(record); }
    void ClearDirtyRecords() { m_dirty.clear(); }
    void MergeDirtyRects(RectList& list);
    void BuildDrawList(const RectList& list);
    void BuildFullDrawList();
    void ClearDrawList() { m_drawList.clear(); }
    const std::vector<LayerEntry>& DrawList() const { return m_drawList; }

    bool IsOnScreen(DrawState* s);
    RECT DirtyRectOf(DrawState& record) const;
    // Whether the element at its screen position meets the rectangle (rotation included).
    static bool TouchesRect(const DrawState& s, const RECT& rect);

private:
    void Refresh();
    void InsertDisplay(const LayerEntry& entry);
    void RemoveDisplay(int id);
    bool HitPixel(int px, int py, const LayerEntry& entry) const;
    static int Visibility(int requested, int current) { return requested == 0 || requested == 1 ? requested : current; }

    std::vector<LayerEntry> m_drawList;
    int32_t m_halfWidth { 0 };
    int32_t m_halfHeight { 0 };
    int32_t m_cameraX { 0 };
    int32_t m_cameraY { 0 };
    int32_t m_viewWidth { 0 };
    int32_t m_viewHeight { 0 };
    int32_t m_viewRadius { 0 };
    RECT m_bounds { 0, 0, 0, 0 };
    int32_t m_nextId { 1 };
    int32_t m_topId { 0 };
    int32_t m_hitZ { 0 };
    std::map<int, LayerEntry> m_entries;
    std::list<LayerEntry> m_display;
    std::vector<DrawState> m_dirty;
    std::set<int> m_hitTestable;
    std::vector<int> m_topStack;
};
