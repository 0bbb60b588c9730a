// The engine object that one game scene is. The game derives its scene from it and replaces
// its hooks; the host view drives it from window messages and timers. It owns the
// ObjectManager, makes the InputRouter and the script engine at start-up, keeps three
// off-screen surfaces (the logical screen the scene is composed in, the overlay over it, the
// device-sized one a different window size is stretched into), composes each frame through
// the Renderer and presents it to the view. It drains the event queue once per tick and
// handles the system codes itself, and it is the front through which the game and the
// scripts reach entities, controls, events and resources. It hosts the script engine
// (ScriptHost). Its own log texts are written only while engine logging is on. UI thread
// only; nothing is locked.
#pragma once

#include "engine/core/CanvasEntity.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EngineObject.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/ImageRef.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "engine/gfx/Canvas.h"
#include "engine/script/ScriptHost.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/GdiObject.h"

struct BUTTONFRAME;
class CZVGameTableView;
class MessageBoxButton;
class Entity;
class ResourceManager;
class ScriptEngine;
class TextRenderer;

namespace vinq::core {

// One memory device context with its bitmap of one size.
class EngineSurface {
public:
    ~EngineSurface() { Release(); }

    // A memory context compatible with dc, holding a new compatible bitmap, in place of the
    // previous one.
    void Create(CDC* dc, int width, int height);
    // The old bitmap selected back, the context and the bitmap deleted.
    void Release();
    bool IsCreated() const { return m_dc.GetSafeHdc() != nullptr; }
    CDC* Dc() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    HGDIOBJ m_previous { nullptr };
};

// The system codes: untargeted events from 31 to 96 are the engine's own.
constexpr unsigned FIRST_SYSTEM_CODE = 31;
constexpr unsigned LAST_SYSTEM_CODE = 96;

enum SystemEventCode : unsigned {
    SYSTEM_FEEDBACK_FIRST = 35, // control feedback on the InputState's control
    SYSTEM_OPACITY_FULL = 37,
    SYSTEM_OPACITY_NORMAL = 38,
    SYSTEM_OPACITY_PRESSED = 39,
    SYSTEM_OPACITY_HOVER = 40,
    SYSTEM_SEND_STATE_25 = 43,
    SYSTEM_MOVE_BY_POINTER = 45,
    SYSTEM_FEEDBACK_LAST = 65,
    SYSTEM_MESSAGE_BOX_FIRST = 66,
    SYSTEM_MESSAGE_BOX_RESET = 67, // data: the BUTTONFRAME whose buttons come back
    SYSTEM_MESSAGE_BOX_LAST = 68,
    SYSTEM_NOTHING_81 = 81,
    SYSTEM_SHOW_POINTER = 82, // the pointer and its control as chat lines
    SYSTEM_DRAG = 83,
    // EVENT_RETEST_POINTER = 84 (EngineEvents.h)
    SYSTEM_CURSOR_FROM_RESOURCE = 85,
    SYSTEM_EDGE_SCROLL = 86,
    SYSTEM_NOTHING_87 = 87,
    SYSTEM_TEXT_MESSAGE = 88,
    SYSTEM_SHOW_TIP = 91,
    SYSTEM_HIDE_TIP = 92,
    SYSTEM_REMOVE_OBJECT = 93,
    SYSTEM_DESTROY_ENTITY = 94,
    SYSTEM_DELETE_CONTROL = 95,
};

// The state entry a control keeps for system code 43.
constexpr int FEEDBACK_STATE_ENTRY = 25;
// The band along each edge of the view in which the pointer scrolls the camera.
constexpr int EDGE_SCROLL_BAND = 10;
// The overlay's pen and text colours.
constexpr COLORREF OVERLAY_PEN_COLOUR = RGB(39, 254, 45);
constexpr COLORREF OVERLAY_TEXT_COLOUR = 255;
// The frame interval after start-up.
constexpr unsigned START_FRAME_INTERVAL = 30;

// The message box's buttons, as flags of its request.
enum MessageBoxFlags : int {
    MESSAGE_BOX_OK = 1,
    MESSAGE_BOX_CANCEL = 8,
};
// The text field of a request, its NUL included.
constexpr int MESSAGE_BOX_TEXT_FIELD = 1024;
// x or y of a text message that means the middle of the logical screen.
constexpr int TEXT_MESSAGE_CENTRE = -1000;

// What ShowMessageBox lays out: the text on an existing canvas and the buttons asked for.
struct MessageBoxRequest {
    int flags { 0 };
    char text[MESSAGE_BOX_TEXT_FIELD] {};
    unsigned okCode { 0 };
    unsigned cancelCode { 0 };
    int target { 0 }; // the control the buttons' click records go to
    int width { 0 };
    int height { 0 };
    int canvasId { 0 };
    int duration { 0 }; // ms
};

} // namespace vinq::core

class GameBaseSystem : public EngineObject, public vinq::script::ScriptHost {
public:
    // Every field 0 or null, the manager constructed, no surfaces, input off, logging off.
    GameBaseSystem();
    // The surfaces, then the manager.
    ~GameBaseSystem() override;

    // Hooks and operations in slot order; the scene replaces the hooks.
    // 0 stops the host view's attach.
    virtual int CanStart() { return 1; }
    // Edge scroll step 5, the logical size following the window, every size 0.
    virtual void InitScreenConfig();
    virtual void ConfigureScreen() { }
    virtual void OnPrepareResources() { }
    virtual void OnLoadResources() { }
    virtual void OnCreateScene() { }
    virtual void OnSceneStarted() { }
    // Every view timer but the frame and hover timers.
    virtual void OnTimer(UINT_PTR) { }
    // Untargeted codes below 31 or above 96; nonzero consumes the event (its data is freed).
    virtual int OnGameEvent(unsigned, void*, int) { return 1; }
    virtual void OnShutdown() { }
    // After each resize once the engine runs.
    virtual void OnLayout() { }
    // Each frame that passes the gate, before composing.
    virtual void OnBeforeFrame() { }
    // The shared text renderer's default font: "宋体" 20, weight 400, wrapping lines.
    virtual void InitDefaultFont();
    // The request's text on its canvas, raised to a z order of 10000 to 19999, draggable, with
    // the buttons its flags ask for linked under it.
    virtual void ShowMessageBox(const vinq::core::MessageBoxRequest& request);
    // 1 when the whole text is one of the debug commands (it has then acted), else 0.
    virtual int RunDebugCommand(const char* text);
    virtual void OnMouseLeaveWindow();
    virtual void OnMouseEnterWindow() { }
    // Rebuilds the device buffer for the window's size and, unless the logical size is
    // fixed, the logical buffer at the same size. A zero width or height builds nothing.
    virtual void OnResize(CDC* dc, int width, int height);
    // After the overlay took the frame, before its own texts and outlines.
    virtual void OnDrawOverlay() { }
    virtual void OnBrightmote() { }
    virtual int OnShowTip(void*) { return 0; }
    virtual int OnHideTip() { return 0; }
    // Makes the script engine, which takes its place in the object list itself.
    virtual void CreateScriptEngine();
    // 1 and the renderer's changed flag cleared when it was set, else 0.
    virtual int OnAfterFrame();
    // Input from the host view, once the screen is ready. Mouse positions are the window's;
    // a move is scaled to the logical screen.
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnMouseWheel(UINT flags, short delta, int x, int y);
    virtual void OnMButtonUp(UINT flags, int x, int y);
    virtual void OnMButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnRButtonUp(UINT flags, int x, int y);
    virtual void OnRButtonDown(UINT flags, int x, int y);
    // Keys pass straight to the router: the engine has no key map.
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    // The hover timer, while the pointer is over the view.
    virtual void OnInputTick(UINT_PTR timerId);

    // Life cycle, in the order the host view calls it.
    // The manager, the input router, the script engine, the frame interval, the renderer's
    // preset and background, the default font; the resource manager's new reference count.
    int SystemStart();
    // Builds the screens for the window's dc and size; input and blitting wait for it.
    void InitScreen(CDC* dc, int width, int height);
    int CreateLogicalBuffer(CDC* dc, int width, int height);
    void CreateDeviceBuffer(CDC* dc, int width, int height);
    // fixed 1: the logical screen keeps width x height; 0: it follows the window again.
    void SetLogicalSize(CDC* dc, int width, int height, int fixed);
    RECT GetDeviceRect() const { return RECT { 0, 0, m_deviceWidth, m_deviceHeight }; }
    int FrameDue() { return m_objectManager.FrameGate(); }
    // Composes one frame while the main window is shown, stretched when the window's size
    // is not the logical one.
    void RenderFrame();
    // The last finished frame to the window's origin.
    void BlitToWindow(CDC* dc);
    // With a debug switch on: the frame copied to the overlay with the frame time and the
    // invalidated rectangles over it; 1 then, else 0.
    int DrawDebugOverlay();
    void RedrawAll();
    // on 1: every frame written whole; 0: only the invalidated rectangles.
    void SetFullScreenPresent(int on);
    void SetDrawToTarget(int on) { SetFullScreenPresent(on); }
    // At the view's WM_DESTROY: the scene's hook, the host view's engine timers, then every
    // control, entity and object, and the logical and overlay buffers.
    void SystemShutdown();

    // Services.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The table view of the application's main frame; null without one.
    static CZVGameTableView* GetHostView();
    InputRouter* GetInputRouter() const { return static_cast<InputRouter*>(EngineObject::GetInputRouter()); }
    Renderer* GetRenderer() const { return m_objectManager.GetRenderer(); }
    static ResourceManager* GetResourceManager();
    static TextRenderer* GetTextRenderer();
    void GetScreenInfo(ViewRect* out) const;
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    void SetCamera(int x, int y);
    void SetBackgroundImage(ImageRef ref);
    Entity* FindEntity(int id) { return m_objectManager.FindEntity(id); }
    ControlRecord* RequestControl(int entityId, int flags) { return m_objectManager.RequestControl(entityId, flags); }
    // Shows or hides and commits, then lets the router look again when the change may have
    // put the entity under the pointer or taken it away.
    void ShowEntity(Entity* entity, int show);
    // 1 when the moved entity is the one under the pointer.
    int MoveEntity(Entity* entity, int x, int y);

    // Events.
    int PostEvent(unsigned code, void* data, int target, int mode)
    {
        return m_objectManager.PostEventTo(target, code, data, mode);
    }
    int SendEvent(const EventRecord* record, int mode) { return m_objectManager.SendEvent(record, mode); }
    // Drains the queue, events posted meanwhile included, then checks the music's loop.
    void DispatchEvents();
    // Each image button of the frame untinted, enabled and sent its leave entry.
    void MessageBoxButtonsReset(BUTTONFRAME* frame);
    // A message box button on a new canvas centred at (x, y); its click goes to the target.
    MessageBoxButton* NewMessageBoxButton(unsigned clickCode, int clickTarget, int x, int y, int width, int height,
        int shown);
    // The text on a new canvas at (x, y) (TEXT_MESSAGE_CENTRE: the screen's middle), faded in;
    // with buttons it stays until one closes it, without it fades out over about the duration
    // and is destroyed. The message's canvas, or null.
    CanvasEntity* ShowTextMessage(const char* text, int buttons, int duration, int x, int y, int width, int height,
        unsigned okCode, unsigned cancelCode, int target);
    // The counts of the engine's objects, as a text message; its canvas.
    CanvasEntity* ShowSystemStats();
    // The screen's sizes and the edge-scroll step, as a text message; its canvas.
    CanvasEntity* ShowScreenInfo();
    // Nonzero: consumed.
    int HandleSystemEvent(unsigned code, void* data, int target);

    // Resources and entities.
    int SetResourceFolder(const char* folder) override;
    // Null filter: every entry.
    int LoadPack(const char* path, BOOL loadNow, const char* extensionFilter);
    int LoadResource(const char* name, const char* kindExtension);
    // Registered once per name (the file's name when name is null).
    int LoadImageFile(const char* path, const char* name, BOOL prefixBaseDir);
    // Frame n (taken modulo the frame count, never negative) of the named image; all zeros
    // when there is none.
    ImageRef GetImageFrame(const char* name, int n);
    // The engine the resource manager hands its script files to.
    ScriptEngine* GetScriptEngine() const;
    // New entities are registered in the render layer, hidden, at z order 1, not committed.
    ImageEntity* CreateImage(int renderLayer, int x, int y, ImageRef ref);
    ImageEntity* CreateNamedImage(int renderLayer, int x, int y, ImageRef ref, const char* name, COLORREF tint);
    Entity* CreatePlainEntity(int renderLayer, const char* name);
    CanvasEntity* CreateCanvas(int renderLayer, int x, int y, int width, int height, COLORREF backColour);
    CanvasEntity* CreateNamedCanvas(
        int renderLayer, int x, int y, int width, int height, COLORREF backColour, const char* name);
    int LinkChild(Entity* parent, Entity* child, int flags) { return m_objectManager.LinkChild(parent, child, flags); }
    int AttachChild(Entity* parent, Entity* child, int flags) { return LinkChild(parent, child, flags); }

    // Pointer and input.
    InputState* GetPointerState() const;
    void SetHoverDelay(int ms);
    // Entry index (0..29) of the router's own record.
    void SetMouseState(int index, int value, int target);

    void SetFrameInterval(unsigned ms);
    unsigned GetFrameInterval() const { return m_frameInterval; }

    // ScriptHost.
    int AddScriptEngine(ScriptEngine* engine) override;
    void PostTextMessage(const CString& text) override;
    int PostEventTo(int target, int code, void* data) override;
    // A timed post is an unchained ApplyPostEvent.
    int ApplyPostEvent(int interval, int code, void* data, int target) override;
    unsigned GetEngineTime() const override;
    void PlaySoundFile(const char* name) override;
    int GetEntityInfo(int id, vinq::script::ScriptEntityInfo* out) override;
    int ChangeEntity(int id, vinq::script::ScriptEntityChange change, int a, int b, double value) override;
    int GetEntityChild(int id, int index) override;
    void DestroyEntity(int id) override { m_objectManager.DestroyEntity(id); }
    int LinkEntities(int parentId, int childId, int flags) override;
    int UnlinkEntities(int parentId, int childId) override { return m_objectManager.UnlinkChild(parentId, childId); }
    int ChangeCanvas(int id, vinq::script::ScriptCanvasChange change, int a, int b) override;
    int DrawCanvasText(int id, int x, int y, const char* text) override;
    int DrawCanvasImage(int id, int x, int y, const char* image, int frame, int width, int height) override;
    int GetImageEntityFrame(int id) override;
    int SetImageEntityFrame(int id, int frame) override;
    int LoadImageEntity(int id, const char* image, int frame) override;
    int SetImageEntityTint(int id, unsigned colour) override;
    int AnimateImageEntity(int id, int mode, int value) override;
    int GetImageFrameSize(const char* image, int frame, int* width, int* height) override;
    int CreateScriptCanvas(int renderLayer, int width, int height, unsigned colour) override;
    int CreateScriptImage(int renderLayer, const char* image, int frame) override;
    int LoadScriptImage(const char* path) override;

    // Applies (GameBaseSystemApplies.cpp). Builders only queue, except the two named; each
    // answers the new apply id, or 0 when nothing was queued. A chain id queues on that chain.
    unsigned ApplyMoveTo(Entity* entity, unsigned chainId, int x, int y, int speed, int interval, unsigned code,
        void* data, int target);
    unsigned ApplyDelay(unsigned duration, unsigned code, void* data, int target, unsigned chainId);
    unsigned ApplyPostEvent(int interval, unsigned code, void* data, int target, unsigned chainId);
    // count + 1 deliveries; -1 repeats until cancelled.
    unsigned ApplyRepeatEvent(int interval, unsigned code, void* data, int target, unsigned count, unsigned chainId);
    // Shows the start frame at once.
    unsigned ApplyAnimate(ImageEntity* entity, int mode, int argument, int startFrame, unsigned chainId, unsigned code,
        void* data, int target);
    unsigned ApplyDestroy(Entity* entity, unsigned chainId, int target, unsigned code, void* data);
    unsigned ApplyShowHide(
        Entity* entity, int show, unsigned chainId, int interval, unsigned code, void* data, int destroyAtEnd);
    unsigned ApplyFade(Entity* entity, double step, double targetOpacity, unsigned chainId, int interval, unsigned code,
        void* data, int destroyAtEnd, int target);
    // Takes the start size at once.
    unsigned ApplyResize(Entity* entity, int startWidth, int startHeight, int targetWidth, int targetHeight,
        int widthStep, int heightStep, unsigned chainId, int interval, unsigned code, void* data, int target);
    // A name of more than 40 bytes is refused.
    unsigned ApplyPlaySound(const char* fileName, unsigned chainId, unsigned code, void* data, int target);

    // Timelines. NewChainId and NewEvent act at once; the others queue a command.
    unsigned NewChainId() { return m_objectManager.NewChainId(); }
    unsigned NewEvent() { return m_objectManager.NewEvent(); }
    unsigned BeginEvent();
    unsigned EventThen();
    unsigned EndEvent();
    void PlayEvent(unsigned eventId);
    void CancelApply(unsigned applyId, unsigned level, int mode);
    void CancelEntityApplies(int entityId, unsigned level, int mode);
    unsigned StopApply(unsigned applyId, int stopMarker);

    // State the host view and the tests read and write.
    ObjectManager& GetObjectManager() { return m_objectManager; }
    int IsScreenReady() const { return m_screenReady; }
    int GetLogicalWidth() const { return m_logicalWidth; }
    int GetLogicalHeight() const { return m_logicalHeight; }
    int GetDeviceWidth() const { return m_deviceWidth; }
    int GetDeviceHeight() const { return m_deviceHeight; }
    int IsLogicalSizeFixed() const { return m_fixedLogicalSize; }
    int GetEdgeScrollStep() const { return m_edgeScrollStep; }
    void SetViewOrigin(int left, int top)
    {
        m_viewLeft = left;
        m_viewTop = top;
    }
    POINT GetViewOrigin() const { return POINT { m_viewLeft, m_viewTop }; }
    int GetAverageFrameTime() const { return m_averageFrameTime; }
    void SetAverageFrameTime(int ms) { m_averageFrameTime = ms; }
    void SetEngineLogging(int on) { m_engineLogging = on; }
    int IsEngineLogging() const { return m_engineLogging; }
    int IsFrameTimeShown() const { return m_showFrameTime; }
    int IsInvalidatedAreaShown() const { return m_showInvalidatedArea; }
    // Null until the first composed frame.
    CDC* GetPresentSurface() const { return m_presentSurface ? m_presentSurface->Dc() : nullptr; }
    CDC* GetLogicalBuffer() { return m_logicalBuffer.Dc(); }
    CDC* GetOverlayBuffer() { return m_overlayBuffer.Dc(); }
    CDC* GetDeviceBuffer() { return m_deviceBuffer.Dc(); }

protected:
    int m_edgeScrollStep { 0 };
    int m_fixedLogicalSize { 0 };
    int m_logicalWidth { 0 };
    int m_logicalHeight { 0 };
    int m_deviceWidth { 0 };
    int m_deviceHeight { 0 };
    int m_viewLeft { 0 };
    int m_viewTop { 0 };
    int m_averageFrameTime { 0 };
    ObjectManager m_objectManager;

private:
    // The system codes by range (GameBaseSystemEvents.cpp).
    int HandleFeedback(unsigned code, const InputState* state);
    void EdgeScroll(const InputState* state);
    ControlRecord* ControlOf(const InputState* state);
    // Whether the pointer lies inside the entity turned by its angle.
    bool PointerInside(const Entity& entity) const;
    void RetestPointer();
    CanvasEntity* FindCanvas(int id);
    // The entity's id when it is registered; otherwise it is destroyed and 0.
    int Registered(Entity* entity);

    vinq::core::EngineSurface m_logicalBuffer;
    vinq::core::EngineSurface m_overlayBuffer;
    CPen m_overlayPen;
    vinq::core::EngineSurface m_deviceBuffer;
    vinq::core::EngineSurface* m_presentSurface { nullptr };
    unsigned m_frameInterval { 0 };
    int m_screenReady { 0 };
    bool m_frameComposed { false };
    int m_engineLogging { 0 };
    int m_showFrameTime { 0 };
    int m_showInvalidatedArea { 0 };
};
