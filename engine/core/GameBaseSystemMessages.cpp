// The engine system's messages and diagnostics: the engine message box and its buttons, the
// floating text messages, the debug chat commands with their panels, and the debug overlay.
#include "engine/core/GameBaseSystem.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/core/CanvasButton.h"
#include "engine/core/ControlRecord.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "engine/script/ScriptEngine.h"
#include "platform/base/Gbk.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinUser.h"

using namespace vinq::core;
using vinq::gfx::NO_TINT;

namespace {

// The box's buttons follow it, go with it and draw above it.
constexpr int MESSAGE_BUTTON_LINK = LINK_DESTROY | LINK_ROTATE | LINK_SHOW | LINK_OPACITY | LINK_COMMIT | LINK_DEPTH
    | LINK_MOVE;
static_assert(MESSAGE_BUTTON_LINK == 0x1802F);
// The box's record: it goes with the box, and dragging it sends system code 45.
constexpr int MESSAGE_BOX_CONTROL = CONTROL_DELETES_ENTITY | CONTROL_DIES_WITH_ENTITY;
constexpr int MESSAGE_BOX_DRAG_OFFSET = static_cast<int>(SYSTEM_MOVE_BY_POINTER) - INPUT_DRAG;
constexpr COLORREF MESSAGE_BOX_PROBE = 0xff;
constexpr COLORREF MESSAGE_BOX_FACE = 0x3fc069;
constexpr COLORREF MESSAGE_BOX_TEXT = 0xffffff;
constexpr int MESSAGE_BOX_Z = 10000;
// The figures of the diagnostic panels stand out in red between white text.
constexpr int FIGURE_COLOUR = 255;
constexpr int TEXT_COLOUR = 0xffffff;

// The fade-out step of a text message that lasts duration ms.
double FadeOutStep(int duration)
{
    if (duration < 1000)
        return -0.1;
    if (duration <= 10000)
        return -100.0 / duration;
    return -0.01;
}

} // namespace

MessageBoxButton* GameBaseSystem::NewMessageBoxButton(
    unsigned clickCode, int clickTarget, int x, int y, int width, int height, int shown)
{
    auto* button = new MessageBoxButton(this);
    m_objectManager.AddOwnedObject(button);
    button->Create(clickTarget, clickCode, nullptr, x, y, width, height, shown);
    return button;
}

void GameBaseSystem::ShowMessageBox(const MessageBoxRequest& request)
{
    Entity* found = FindEntity(request.canvasId);
    if (!found || found->GetKind() != vinq::gfx::CONTENT_BUFFER)
        return;
    auto* box = static_cast<CanvasEntity*>(found);
    TextRenderer* shared = GetTextRenderer();
    TextStyle style;
    shared->GetStyle(&style);
    int lh = style.size;
    int z = MESSAGE_BOX_Z + std::rand() % MESSAGE_BOX_Z;
    box->SetLayer(z);
    box->SetBackColor(MESSAGE_BOX_PROBE);
    box->AttachTextRenderer(shared, 1);
    box->FitBufferToText(request.text);
    bool ok = request.flags & MESSAGE_BOX_OK;
    bool cancel = request.flags & MESSAGE_BOX_CANCEL;
    if (ok || cancel)
        box->ResizeTo(box->GetBuffer()->width, box->GetBuffer()->height + 2 * lh);
    int bufferWidth = box->GetBuffer()->width;
    box->SetSize(bufferWidth, box->GetBuffer()->height + lh);
    box->SetBackColor(MESSAGE_BOX_FACE);
    box->SetTextColor(MESSAGE_BOX_TEXT);
    box->DrawText(POINT { 0, 0 }, request.text);
    box->DrawBorder(0);
    box->Commit();
    if (ControlRecord* record = m_objectManager.RequestControl(box->GetId(), MESSAGE_BOX_CONTROL))
        record->SetStateOffset(INPUT_DRAG, MESSAGE_BOX_DRAG_OFFSET, 0, nullptr);

    struct Wanted {
        bool asked;
        int x;
        unsigned code;
        const char* caption;
    } buttons[] = {
        { ok, cancel ? bufferWidth / 3 + box->GetLeft() : box->GetX(), request.okCode, "确定" },
        { ok && cancel, 2 * bufferWidth / 3 + box->GetLeft(), request.cancelCode, "取消" },
    };
    for (const Wanted& w : buttons) {
        if (!w.asked)
            continue;
        MessageBoxButton* button
            = NewMessageBoxButton(w.code, request.target, w.x, box->GetBottom() - lh, 3 * lh, 2 * lh, 1);
        button->SetFaceColor(0xffffff, 0);
        button->SetBorderColor(0, 0);
        button->SetCaption(w.caption, 0, 0, 1, 0);
        CanvasEntity* canvas = button->GetCanvas();
        canvas->SetLayer(z + 1);
        canvas->Commit();
        button->SetCloseOnClick(1);
        LinkChild(box, canvas, MESSAGE_BUTTON_LINK);
    }
}

CanvasEntity* GameBaseSystem::ShowTextMessage(const char* text, int buttons, int duration, int x, int y, int width,
    int height, unsigned okCode, unsigned cancelCode, int target)
{
    MessageBoxRequest request;
    request.flags = buttons;
    GbkCopyField(request.text, sizeof request.text, text ? text : "");
    request.okCode = okCode;
    request.cancelCode = cancelCode;
    request.target = target;
    request.width = width;
    request.height = height;
    request.duration = duration;
    if (x == TEXT_MESSAGE_CENTRE)
        x = m_logicalWidth / 2;
    if (y == TEXT_MESSAGE_CENTRE)
        y = m_logicalHeight / 2;
    CanvasEntity* canvas = CreateNamedCanvas(4, x, y, width, height, NO_TINT, "");
    if (!canvas)
        return nullptr;
    request.canvasId = canvas->GetId();
    ShowMessageBox(request);
    canvas->SetOpacity(0.1);
    ShowEntity(canvas, 1);
    double fadeOut = FadeOutStep(duration);
    if (buttons) {
        ApplyFade(canvas, 0.1, 1.0, 0, 0, 0, nullptr, 0, 0);
        StopApply(ApplyFade(canvas, fadeOut, 0.0, 0, 0, 0, nullptr, 0, 0), 0);
        return canvas;
    }
    unsigned chain = NewChainId();
    ApplyFade(canvas, 0.1, 1.0, chain, 0, 0, nullptr, 0, 0);
    ApplyFade(canvas, fadeOut, 0.0, chain, 0, 0, nullptr, 1, 0);
    return canvas;
}

CanvasEntity* GameBaseSystem::ShowSystemStats()
{
    ResourceManager* resources = GetResourceManager();
    ScriptEngine* scripts = GetScriptEngine();
    int figures[] = {
        m_objectManager.GetEntityCount(),
        m_objectManager.GetControlCount(),
        m_objectManager.GetApplyCount(),
        resources->GetResourceCount(),
        resources->GetPaletteCount(),
        m_objectManager.GetObjectCount(),
        resources->GetBlockBytes(),
        m_objectManager.GetQueuedEventCount(),
        resources->GetSampleCount(),
        scripts ? scripts->GetLoadedCount() : 0,
        scripts ? scripts->GetRunningCount() : 0,
    };
    const char* labels[] = { "实体", "控件", "动画申请", "资源", "调色板", "核心类", "系统内存", "消息", "音效",
        "加载脚本", "运行脚本" };
    static_assert(std::size(labels) == std::size(figures));
    CString text = "<rightmargin=20;leftmargin=20>";
    for (size_t i = 0; i < std::size(figures); ++i) {
        CString line;
        line.Format(" %s：<color=%d>%d<color=%d;break>", labels[i], FIGURE_COLOUR, figures[i], TEXT_COLOUR);
        text += line;
    }
    return ShowTextMessage(text, 1, 1000, TEXT_MESSAGE_CENTRE, TEXT_MESSAGE_CENTRE, 100, 80, 0, 0, 0);
}

CanvasEntity* GameBaseSystem::ShowScreenInfo()
{
    CString text;
    text.Format("屏幕逻辑宽度:/c(%d)%d/c(%d)/n 屏幕逻辑高度:/c(%d)%d/c(%d)/n\t屏幕设备宽度:/c(%d)%d/c(%d)/n "
                "屏幕设备高度:/c(%d)%d/c(%d)/n 鼠标移动速度:/c(%d)%d/c(%d)/n",
        FIGURE_COLOUR, m_logicalWidth, TEXT_COLOUR, FIGURE_COLOUR, m_logicalHeight, TEXT_COLOUR, FIGURE_COLOUR,
        m_deviceWidth, TEXT_COLOUR, FIGURE_COLOUR, m_deviceHeight, TEXT_COLOUR, FIGURE_COLOUR, m_edgeScrollStep,
        TEXT_COLOUR);
    return ShowTextMessage(text, 1, 1000, TEXT_MESSAGE_CENTRE, TEXT_MESSAGE_CENTRE, 100, 80, 0, 0, 0);
}

int GameBaseSystem::RunDebugCommand(const char* text)
{
    if (!text)
        return 0;
    struct Command {
        const char* text;
        void (*run)(GameBaseSystem& system);
    };
    static const Command commands[] = {
        { "/showsystem", [](GameBaseSystem& s) { s.ShowSystemStats(); } },
        { "/logon", [](GameBaseSystem& s) { s.m_engineLogging = 1; } },
        { "/logoff", [](GameBaseSystem& s) { s.m_engineLogging = 0; } },
        { "/showfps", [](GameBaseSystem& s) { s.m_showFrameTime = 1; } },
        { "/hidefps", [](GameBaseSystem& s) { s.m_showFrameTime = 0; } },
        { "/invalidate need", [](GameBaseSystem& s) { s.SetFullScreenPresent(0); } },
        { "/invalidate fullscreen", [](GameBaseSystem& s) { s.SetFullScreenPresent(1); } },
        { "/show invalidatearea", [](GameBaseSystem& s) { s.m_showInvalidatedArea = 1; } },
        { "/hide invalidatearea", [](GameBaseSystem& s) { s.m_showInvalidatedArea = 0; } },
        // A debug command meant to end at once: no close flow.
        { "/endgame",
            [](GameBaseSystem&) {
                if (CWnd* main = AfxGetMainWnd())
                    ::PostMessage(main->m_hWnd, WM_QUIT, 0, 0);
            } },
        { "/showgameset", [](GameBaseSystem& s) { s.ShowScreenInfo(); } },
        { "/brightmote", [](GameBaseSystem& s) { s.OnBrightmote(); } },
    };
    for (const Command& c : commands) {
        if (std::strcmp(text, c.text) == 0) {
            c.run(*this);
            return 1;
        }
    }
    return 0;
}

void GameBaseSystem::SetFullScreenPresent(int on) { GetRenderer()->SetDrawToTarget(on); }

void GameBaseSystem::RedrawAll() { GetRenderer()->InvalidateAll(); }

int GameBaseSystem::DrawDebugOverlay()
{
    if (!m_showFrameTime && !m_showInvalidatedArea)
        return 0;
    CDC* overlay = m_overlayBuffer.Dc();
    overlay->BitBlt(0, 0, m_logicalWidth, m_logicalHeight, m_logicalBuffer.Dc(), 0, 0, SRCCOPY);
    OnDrawOverlay();
    if (m_showFrameTime) {
        CString text;
        text.Format("FCT:%d", m_averageFrameTime);
        overlay->TextOut(0, 0, text);
    }
    if (m_showInvalidatedArea) {
        for (const RECT& r : GetRenderer()->GetRectList()) {
            overlay->MoveTo(r.left, r.top);
            overlay->LineTo(r.right, r.top);
            overlay->LineTo(r.right, r.bottom);
            overlay->LineTo(r.left, r.bottom);
            overlay->LineTo(r.left, r.top);
        }
    }
    return 1;
}
