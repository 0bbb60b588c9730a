// The engine system's life cycle, screens, frames and services; the event dispatcher and the
// system codes are GameBaseSystemEvents.cpp, the resources and entities
// GameBaseSystemFacade.cpp, the script engine's host GameBaseSystemScript.cpp.
#include "engine/core/GameBaseSystem.h"

#include <cmath>
#include <cstdarg>
#include <string>

#include "engine/core/ZVGameTableView.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "framework/GameFrameWnd.h"
#include "platform/base/Format.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr int DEFAULT_EDGE_SCROLL_STEP = 5;
constexpr int DEFAULT_FONT_SIZE = 20;
constexpr int DEFAULT_FONT_WEIGHT = 400;
// Pi to five decimals is off by about 0.0000027, so a half turn of a point 1000 pixels away lands
// less than 0.01 pixel from the exact place, which whole-pixel hit tests can ignore.
constexpr double DEGREES_TO_RADIANS = 3.14159 / 180.0;

} // namespace

void EngineSurface::Create(CDC* dc, int width, int height)
{
    // A surface is rebuilt at every size change. The old context and bitmap go first, because the
    // two wrappers can hold only one handle each.
    Release();
    m_dc.CreateCompatibleDC(dc);
    // The bitmap is made compatible with dc and not with m_dc: a fresh memory context holds a
    // one-pixel monochrome bitmap, and a bitmap compatible with that would be monochrome too.
    m_bitmap.CreateCompatibleBitmap(dc, width, height);
    m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap.GetSafeHandle());
}

void EngineSurface::Release()
{
    // GDI does not delete a bitmap that is still selected into a context, so the previous one is
    // selected back before the context and the bitmap go. The test on the handle lets this run on
    // a surface that was never created or is already released, as happens when the destructor
    // follows SystemShutdown.
    if (m_dc.GetSafeHdc()) {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        m_dc.DeleteDC();
    }
    m_bitmap.DeleteObject();
    m_previous = nullptr;
}

GameBaseSystem::GameBaseSystem() = default;

GameBaseSystem::~GameBaseSystem()
{
    m_presentSurface = nullptr;
    // The overlay surface must go before the pen, which stays selected in its context. Leaving
    // this to the members' own destructors would reverse that, since m_overlayPen is declared
    // after m_overlayBuffer and would be destroyed first.
    m_logicalBuffer.Release();
    m_overlayBuffer.Release();
    m_overlayPen.DeleteObject();
    m_deviceBuffer.Release();
}

void GameBaseSystem::Log(const char* format, ...)
{
    if (!m_engineLogging)
        return;
    va_list args;
    va_start(args, format);
    std::string text = PlatformFormatV(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign that came in with an argument is not
    // read as a format a second time.
    WriteGameLog("%s", text.c_str());
}

void GameBaseSystem::InitScreenConfig()
{
    // This clears the fixed flag and the logical size, so a SetLogicalSize call made before it is
    // lost; a scene that wants a fixed size has to ask for it afterwards.
    m_edgeScrollStep = DEFAULT_EDGE_SCROLL_STEP;
    m_fixedLogicalSize = 0;
    m_logicalWidth = m_logicalHeight = 0;
    m_deviceWidth = m_deviceHeight = 0;
}

int GameBaseSystem::SystemStart()
{
    Log("GameBase系统初始化开始...");
    // The manager is set first, and the router is registered before its id and state are handed
    // over, because the id comes from the registration. The pointer functions below find the
    // router through GetInputRouter and do nothing, or answer null or false, while there is none.
    SetManager(&m_objectManager);

    auto* router = new InputRouter();
    m_objectManager.SetInputControlId(m_objectManager.AddOwnedObject(router)->id);
    m_objectManager.SetInputState(router->GetState());

    CreateScriptEngine();
    SetFrameInterval(START_FRAME_INTERVAL);
    GetRenderer()->SetDrawPreset(1);
    GetRenderer()->SetBackgroundMode(BACKGROUND_COLOUR);
    InitDefaultFont();
    // This reference is the one SystemShutdown gives back with Release, so the two calls have to
    // stay paired.
    return GetResourceManager()->AddRef();
}

void GameBaseSystem::InitDefaultFont()
{
    TextRenderer* text = GetTextRenderer();
    text->SelectFont(DEFAULT_FONT_SIZE, DEFAULT_FONT_WEIGHT, "宋体", 0, 0);
    TextStyle style;
    // The current style is read first and only wrap is changed, so the renderer's other style
    // settings stay as they are.
    text->GetStyle(&style);
    style.wrap = 1;
    text->SetStyle(style);
}

void GameBaseSystem::SetFrameInterval(unsigned ms)
{
    // The interval is kept twice, here for GetFrameInterval and in the manager. Changing it
    // anywhere else would let the two drift apart.
    m_frameInterval = ms;
    m_objectManager.SetFrameInterval(ms);
}

void GameBaseSystem::InitScreen(CDC* dc, int width, int height)
{
    Log("GameBase初始化屏幕...");
    m_deviceWidth = width;
    m_deviceHeight = height;
    // A fixed logical size comes from an earlier SetLogicalSize, which only stores the numbers
    // while the screen is not ready. Otherwise the logical screen takes the window's size. Both
    // sizes must be settled before the renderer and the buffers below are built from them.
    if (m_fixedLogicalSize) {
        if (m_logicalWidth == 0 || m_logicalHeight == 0)
            Log("警告，0值初始化逻辑屏幕!");
    } else {
        m_logicalWidth = width;
        m_logicalHeight = height;
    }
    GetRenderer()->InitScreen(dc, m_logicalWidth, m_logicalHeight);
    CreateLogicalBuffer(dc, m_logicalWidth, m_logicalHeight);
    CreateDeviceBuffer(dc, width, height);
    // Set only after both buffers exist, since BlitToWindow and SetLogicalSize take it as the sign
    // that the screens are built.
    m_screenReady = 1;
    Log("GameBase图形引擎初始化完毕...!");
}

int GameBaseSystem::CreateLogicalBuffer(CDC* dc, int width, int height)
{
    m_logicalBuffer.Create(dc, width, height);
    m_overlayBuffer.Create(dc, width, height);
    // The pen is made once and outlives the surfaces. The text mode, the colour and the pen's
    // selection belong to the context, which Create has just replaced, so they are set again on
    // every rebuild.
    if (!m_overlayPen.GetSafeHandle())
        m_overlayPen.CreatePen(PS_SOLID, 1, OVERLAY_PEN_COLOUR);
    CDC* overlay = m_overlayBuffer.Dc();
    overlay->SetBkMode(TRANSPARENT);
    overlay->SetTextColor(OVERLAY_TEXT_COLOUR);
    ::SelectObject(overlay->GetSafeHdc(), m_overlayPen.GetSafeHandle());
    GetRenderer()->Invalidate(0, 0, m_deviceWidth, m_deviceHeight);
    int result = m_objectManager.Compose(m_logicalBuffer.Dc());
    // A negative result means no frame was composed, and m_presentSurface then keeps its earlier
    // value, null at first start, which makes BlitToWindow do nothing.
    if (result >= 0)
        m_presentSurface = &m_logicalBuffer;
    return result;
}

void GameBaseSystem::CreateDeviceBuffer(CDC* dc, int width, int height)
{
    m_deviceWidth = width;
    m_deviceHeight = height;
    if (!dc)
        return;
    m_deviceBuffer.Create(dc, width, height);
    // HALFTONE averages source pixels when the frame is stretched. Windows requires the brush
    // origin to be set again after choosing this mode, or the brush can be misaligned.
    m_deviceBuffer.Dc()->SetStretchBltMode(HALFTONE);
    ::SetBrushOrgEx(m_deviceBuffer.Dc()->GetSafeHdc(), 0, 0, nullptr);
}

void GameBaseSystem::SetLogicalSize(CDC* dc, int width, int height, int fixed)
{
    m_fixedLogicalSize = fixed;
    if (fixed) {
        m_logicalWidth = width;
        m_logicalHeight = height;
    } else {
        m_logicalWidth = m_deviceWidth;
        m_logicalHeight = m_deviceHeight;
    }
    if (m_screenReady && dc)
        CreateLogicalBuffer(dc, m_logicalWidth, m_logicalHeight);
}

// A window of no width or height would get empty buffers and a zero divisor for the
// pointer's scaling: such a size builds nothing.
void GameBaseSystem::OnResize(CDC* dc, int width, int height)
{
    if (width == 0 || height == 0)
        return;
    // The device buffer follows the window in every case. With a fixed logical size the logical
    // buffer stays, and RenderFrame stretches from one to the other.
    CreateDeviceBuffer(dc, width, height);
    if (m_fixedLogicalSize)
        return;
    m_logicalWidth = width;
    m_logicalHeight = height;
    if (dc)
        CreateLogicalBuffer(dc, width, height);
}

void GameBaseSystem::RenderFrame()
{
    if (!IsMainWindowVisible())
        return;
    if (m_objectManager.Compose(m_logicalBuffer.Dc()) < 0)
        return;
    // Once, for whoever measures a client's start-up from its log.
    if (!m_frameComposed)
        WriteGameLog("the first frame is composed");
    m_frameComposed = true;
    m_presentSurface = &m_logicalBuffer;
    // The overlay, when a debug switch is on, already holds a copy of the frame, so it replaces
    // the logical buffer as the source of the stretch below.
    if (DrawDebugOverlay())
        m_presentSurface = &m_overlayBuffer;
    if (m_logicalWidth == m_deviceWidth && m_logicalHeight == m_deviceHeight)
        return;
    // With a logical screen of 800x600 in a window of 1200x900, the frame is enlarged by half into
    // the device buffer. With equal sizes the function has already returned. Either way the
    // surface left for BlitToWindow has the window's size, so a plain copy is enough there.
    m_deviceBuffer.Dc()->StretchBlt(0, 0, m_deviceWidth, m_deviceHeight, m_presentSurface->Dc(), 0, 0,
        m_logicalWidth, m_logicalHeight, SRCCOPY);
    m_presentSurface = &m_deviceBuffer;
}

void GameBaseSystem::BlitToWindow(CDC* dc)
{
    if (!m_screenReady || !m_presentSurface || !dc)
        return;
    dc->BitBlt(0, 0, m_deviceWidth, m_deviceHeight, m_presentSurface->Dc(), 0, 0, SRCCOPY);
}

int GameBaseSystem::OnAfterFrame()
{
    Renderer* renderer = GetRenderer();
    if (!renderer->GetChanged())
        return 0;
    renderer->SetChanged(0);
    return 1;
}

void GameBaseSystem::SystemShutdown()
{
    // The scene's hook runs first, while its entities and resources still exist. The timers are
    // stopped before the objects are cleared, and the objects go before the reference to the
    // resources is given back.
    OnShutdown();
    if (CZVGameTableView* view = GetHostView())
        view->KillEngineTimers();
    m_objectManager.ClearAll();
    // Text messages nobody showed still own their texts.
    m_objectManager.FreeQueuedEvents(SYSTEM_TEXT_MESSAGE);
    // The sample library may go with the resources: a later effect takes the system's calls.
    m_objectManager.GetSoundPlayer().DisableBass();
    GetResourceManager()->Release();
    // Only a pointer to one of the two surfaces released below is cleared. The device buffer lives
    // until the destructor, so a stretched last frame can still be painted.
    if (m_presentSurface == &m_logicalBuffer || m_presentSurface == &m_overlayBuffer)
        m_presentSurface = nullptr;
    m_logicalBuffer.Release();
    m_overlayBuffer.Release();
    Log("GameBase系统清理完毕...!");
}

CZVGameTableView* GameBaseSystem::GetHostView()
{
    CGameFrameWnd* frame = GetGameMainFrame();
    // The result is null without a main frame and also when its table view is of another class, so
    // callers have to test it.
    return frame ? dynamic_cast<CZVGameTableView*>(frame->GetTableView()) : nullptr;
}

ResourceManager* GameBaseSystem::GetResourceManager() { return ResourceManager::Instance(); }

TextRenderer* GameBaseSystem::GetTextRenderer() { return GetResourceManager()->GetTextRenderer(); }

void GameBaseSystem::GetScreenInfo(ViewRect* out) const { GetRenderer()->GetView(out); }

int GameBaseSystem::GetScreenWidth() const
{
    ViewRect view;
    GetScreenInfo(&view);
    return view.width;
}

int GameBaseSystem::GetScreenHeight() const
{
    ViewRect view;
    GetScreenInfo(&view);
    return view.height;
}

void GameBaseSystem::SetCamera(int x, int y) { GetRenderer()->SetCamera(x, y, 1); }

void GameBaseSystem::SetBackgroundImage(ImageRef ref)
{
    GetRenderer()->SetBackgroundImage(ref.resourceId, ref.x, ref.y, ref.width, ref.height, BACKGROUND_PRERENDERED);
}

InputState* GameBaseSystem::GetPointerState() const
{
    InputRouter* router = GetInputRouter();
    return router ? router->GetState() : nullptr;
}

void GameBaseSystem::RetestPointer()
{
    if (InputRouter* router = GetInputRouter())
        router->RetestPointer();
}

// Round half away from zero, the angle in the engine's degrees.
bool GameBaseSystem::PointerInside(const Entity& entity) const
{
    const InputState* pointer = GetPointerState();
    if (!pointer)
        return false;
    int cx = entity.GetX();
    int cy = entity.GetY();
    int px = pointer->x;
    int py = pointer->y;
    // The pointer is turned about the entity's position instead of turning the box. With the
    // entity at (100, 100), an angle of 90 and the pointer at (110, 100), the offset (10, 0)
    // becomes (0, 10), and (100, 110) is tested against the box.
    if (entity.GetAngle() != 0.0) {
        double a = entity.GetAngle() * DEGREES_TO_RADIANS;
        double dx = px - cx;
        double dy = py - cy;
        px = cx + static_cast<int>(std::round(dx * std::cos(a) - dy * std::sin(a)));
        py = cy + static_cast<int>(std::round(dx * std::sin(a) + dy * std::cos(a)));
    }
    // The edges themselves count as outside: with left 50 and right 150, x is inside from 51 to
    // 149. An entity of no width or height is never hit.
    return entity.GetLeft() < px && px < entity.GetRight() && entity.GetTop() < py && py < entity.GetBottom();
}

void GameBaseSystem::ShowEntity(Entity* entity, int show)
{
    if (!entity) {
        Log("物体隐藏错误，一个不存在的物体");
        return;
    }
    const InputState* pointer = GetPointerState();
    if (show) {
        entity->Show();
        entity->Commit();
        // The test comes after Commit, so it sees the entity as shown. Entities that take no mouse
        // input, or do not lie under the pointer, cause no new search.
        if (entity->IsMouseActive() && PointerInside(*entity))
            RetestPointer();
    } else {
        entity->Hide();
        entity->Commit();
        // Hiding matters to the router only when this entity was the hovered one; the pointer must
        // then find what lies beneath it.
        if (entity->IsMouseActive() && pointer && pointer->hoveredEntityId == entity->GetId())
            RetestPointer();
    }
}

int GameBaseSystem::MoveEntity(Entity* entity, int x, int y)
{
    if (!entity) {
        Log("物体移动错误，一个不存在的物体");
        return 0;
    }
    entity->MoveTo(x, y);
    entity->Commit();
    if (entity->IsMouseActive() && !PointerInside(*entity))
        RetestPointer();
    const InputState* pointer = GetPointerState();
    return pointer && pointer->hoveredEntityId == entity->GetId() ? 1 : 0;
}

void GameBaseSystem::SetHoverDelay(int ms)
{
    if (InputRouter* router = GetInputRouter())
        router->SetHoverDelay(ms);
}

// Only the 30 entries of the table: a negative index would write outside it.
void GameBaseSystem::SetMouseState(int index, int value, int target)
{
    InputRouter* router = GetInputRouter();
    if (index < 0 || index >= STATE_COUNT || !router || !router->GetControlRecord()) {
        Log("鼠标控件设置错误，不合理的状态值");
        return;
    }
    router->GetControlRecord()->SetState(index, value, target, nullptr);
}

void GameBaseSystem::OnMouseLeaveWindow()
{
    if (InputRouter* router = GetInputRouter())
        router->OnLeaveWindow();
}

// The window's position on the logical screen; a window of no size scales nothing.
void GameBaseSystem::OnMouseMove(UINT flags, int x, int y)
{
    InputRouter* router = GetInputRouter();
    if (!router)
        return;
    if (m_deviceWidth > 0 && m_deviceHeight > 0
        && (m_logicalWidth != m_deviceWidth || m_logicalHeight != m_deviceHeight)) {
        // Multiplying before dividing keeps the precision of whole numbers: 600 in a window 1200
        // wide on a logical screen 800 wide gives 480000 / 1200 = 400, while 600 / 1200 first
        // would give 0.
        x = x * m_logicalWidth / m_deviceWidth;
        y = y * m_logicalHeight / m_deviceHeight;
    }
    router->OnMouseMove(x, y, flags);
}

void GameBaseSystem::OnMouseWheel(UINT, short delta, int, int)
{
    // Only the delta is passed on; the flags and the position of the wheel message are dropped
    // here.
    if (InputRouter* router = GetInputRouter())
        router->OnWheel(delta);
}

// The buttons pass the position first and the flags last.
void GameBaseSystem::OnMButtonUp(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnMiddleUp(x, y, flags);
}

void GameBaseSystem::OnMButtonDown(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnMiddleDown(x, y, flags);
}

void GameBaseSystem::OnLButtonUp(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnLeftUp(x, y, flags);
}

void GameBaseSystem::OnLButtonDown(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnLeftDown(x, y, flags);
}

void GameBaseSystem::OnRButtonUp(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnRightUp(x, y, flags);
}

void GameBaseSystem::OnRButtonDown(UINT flags, int x, int y)
{
    if (InputRouter* router = GetInputRouter())
        router->OnRightDown(x, y, flags);
}

void GameBaseSystem::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // Windows key codes fit in a byte and repeat counts in 16 bits, so the casts to int lose
    // nothing.
    if (InputRouter* router = GetInputRouter())
        router->OnKeyDown(static_cast<int>(key), static_cast<int>(repeatCount), flags);
}

void GameBaseSystem::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    if (InputRouter* router = GetInputRouter())
        router->OnKeyUp(static_cast<int>(key), static_cast<int>(repeatCount), flags);
}

void GameBaseSystem::OnInputTick(UINT_PTR)
{
    // The timer's id is ignored, so each call counts as one tick whichever timer it came from.
    if (InputRouter* router = GetInputRouter())
        router->OnTick();
}
