// A speech bubble beside a seat: a control bound to a 233 x 101 canvas, with a 220 x 50 text
// canvas of its own beside it, and the count of hides still pending; the bubble goes only when
// the last pending hide comes, 5 s after its last line. The scene makes one per view seat on
// its first line. UI thread only.
#pragma once

#include "engine/core/Control.h"

class CanvasEntity;
class TableScene;

namespace vinq::game {

constexpr int CHAT_BUBBLE_WIDTH = 233;
constexpr int CHAT_BUBBLE_HEIGHT = 101;
constexpr int CHAT_BUBBLE_TEXT_WIDTH = 220;
constexpr int CHAT_BUBBLE_TEXT_HEIGHT = 50;
constexpr unsigned CHAT_BUBBLE_SHOW_MS = 5000;

} // namespace vinq::game

class ChatBubble : public Control {
public:
    explicit ChatBubble(TableScene* scene)
        : m_scene(scene)
    {
    }

    // The text canvas goes with the bubble.
    void FreeData() override;
    // Drags move it while it is visible and still.
    int OnEvent(EventRecord* event) override;
    // The two canvases, the bubble parked at (x, y) until its first line.
    void Init() override;

    // The text in bubble image d at (x, y); a hide is queued for 5 s later.
    void ShowText(int d, const char* text, int x, int y);
    // One pending hide has come; the bubble hides with the last one.
    void OnHideDue();
    void Hide() override;
    void MoveTo(int x, int y) override;

    CanvasEntity* GetTextCanvas() const { return m_text; }
    int GetPendingHides() const { return m_pendingHides; }

private:
    TableScene* m_scene;
    CanvasEntity* m_text { nullptr };
    int m_pendingHides { 0 };
};
